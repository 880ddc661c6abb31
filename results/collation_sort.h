#pragma once
// Orders lines by the user's collation with one sort key made per line, not a locale
// call per comparison. Keys take several times the bytes of their lines, so a sort of
// very many lines holds only so many at once: it sorts the lines in pieces whose keys fit
// the budget and then merges the pieces, making each line's key once more on the way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "results/result_list.h"

struct CollationSortSteps {
    std::function<std::string_view(std::uint32_t)> lineOf;  // the line of an element
    std::function<void()> step;                             // called now and then
};

inline constexpr std::size_t kSortKeyBudget = 16u << 20;

// Sorts `elements` stably by the collation of their lines.
void SortByCollation(std::vector<std::uint32_t>& elements, const LineCollation& collation,
                     const CollationSortSteps& steps, std::size_t keyBudget = kSortKeyBudget);
