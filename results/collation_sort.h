#pragma once
// Orders lines by the user's collation with sort keys made once per line, not a locale
// call per comparison. Most lines are told apart by the primary weights of their leading
// part (for a result line, its stamp and name), a key a few times shorter than the whole
// line's: only lines whose leading weights cannot decide, such as one name in several
// folders, are ordered by whole keys. Whole keys take several times the bytes of their
// lines, so a sort of very many of them holds only so many at once: it sorts them in
// pieces whose keys fit the budget and then merges the pieces, making each line's key
// once more on the way.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "results/line_collation.h"

struct CollationSortSteps {
    std::function<std::string_view(std::uint32_t)> lineOf;  // the line of an element
    std::function<void()> step;                             // called now and then
    // The leading part of an element's line, which a space follows in the line; none: the
    // lines are ordered by whole keys.
    std::function<std::string_view(std::uint32_t)> leadOf = {};
    // How many bytes every line to be sorted begins with alike (their time stamp): their
    // weights are left out of what each line keeps.
    std::size_t sharedLength = 0;
    // An element's leading weights after the shared ones, when they were made before the
    // sort (at most kLeadWeightBytes of them); none: the sort makes them.
    std::function<std::optional<std::string_view>(std::uint32_t)> madeLeadOf = {};
};

// The first bytes of a line's leading weights after the shared ones that a sort keeps:
// enough to tell most names apart, few enough to keep for a million lines.
inline constexpr std::size_t kLeadWeightBytes = 32;

// The leading weights a line keeps, kLeadWeightBytes at most. Without initialisers: a sort
// of many lines leaves megabytes of them unmade until each is made, and clearing them all
// at once would keep the window from its turn for tens of milliseconds.
struct LeadWeights {
    std::uint8_t length;
    std::array<char, kLeadWeightBytes> bytes;

    void Keep(std::string_view weights) {
        length = static_cast<std::uint8_t>(std::min(weights.size(), kLeadWeightBytes));
        std::memcpy(bytes.data(), weights.data(), length);
    }
    std::string_view View() const { return {bytes.data(), length}; }
};

// What a line keeps of its leading weights: those after the weights it shares with the
// lines it is sorted with, at most kLeadWeightBytes; none when its weights do not begin
// with the shared ones.
inline std::optional<std::string_view> OwnLeadWeights(std::string_view weights, std::string_view shared) {
    if (!weights.starts_with(shared)) return std::nullopt;
    return weights.substr(shared.size(), kLeadWeightBytes);
}

inline constexpr std::size_t kSortKeyBudget = 16u << 20;

// Sorts `elements` stably by the collation of their lines.
void SortByCollation(std::vector<std::uint32_t>& elements, const LineCollation& collation,
                     const CollationSortSteps& steps, std::size_t keyBudget = kSortKeyBudget);
