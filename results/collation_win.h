#pragma once
// The user's locale-aware order of result lines, regardless of letter case.

#include "results/line_collation.h"

class WindowsCollation final : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override;
    // The system's sort key of the line, with the locale and flags of Compare.
    void AppendSortKey(std::string_view line, std::string& key) const override;
    void AppendPrimaryWeights(std::string_view text, std::string& weights) const override;
};
