#pragma once
// How result lines are ordered among themselves: the user's collation, asked by the
// list's sort for comparisons, sort keys and primary weights.

#include <string>
#include <string_view>

// The user's locale-aware comparison of two lines, regardless of letter case.
class LineCollation {
public:
    virtual ~LineCollation() = default;
    // Negative, zero or positive as `a` sorts before, with or after `b`.
    virtual int Compare(std::string_view a, std::string_view b) const = 0;
    // Appends to `key` the line's sort key: bytes that, compared as unsigned bytes (a key
    // that is the start of another first), order lines as Compare does. A sort makes one
    // key per line instead of asking the locale at every comparison.
    virtual void AppendSortKey(std::string_view line, std::string& key) const = 0;
    // Appends the primary weights of a text: the first level of its sort key, the one that
    // decides between two texts wherever they differ in it. The weights of a text that a
    // space follows begin those of the longer text, so two lines whose leading parts'
    // weights differ within both are ordered by those alone, at the cost of a key for the
    // short part. A collation that cannot tell appends nothing: lines are then ordered by
    // whole keys.
    virtual void AppendPrimaryWeights(std::string_view /*text*/, std::string& /*weights*/) const {}
};
