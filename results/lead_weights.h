#pragma once
// The leading weights of result lines made while a search adds them, so that the sort at
// the end of the search (after Esc too) finds most of them made and has only to order
// them. They matter only for lines whose stamp another line has: a line is given its
// weights when a line before it may have had its stamp, which a small table of the stamps
// seen tells (now and then wrongly, which costs only a line's weights). A stamp's first
// line gets its weights at the sort. Lines whose leading part is not a stamp, a dash and
// a name, or whose weights do not begin with their stamp's, get none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/block_list.h"
#include "results/collation_sort.h"
#include "results/line_collation.h"

class LeadWeightsAhead {
public:
    // Enough for the lines that a medium tree lists before Esc, few enough that the weights
    // (2.5 MiB at most) keep the peak of a large tree's sort within its memory goal: they
    // are held until the sort ends, beside its own copy of them.
    static constexpr std::size_t kMostLines = 65536;

    explicit LeadWeightsAhead(const LineCollation& collation, std::size_t mostLines = kMostLines)
        : collation_(collation), mostLines_(mostLines) {}

    void Clear();
    // Called for every line added, in the order of their numbers, with where the line's
    // path begins (as the sort finds its leading part).
    void LineAdded(std::uint32_t number, std::string_view line, std::size_t pathStart);
    // The line's weights after those of its stamp and dash, at most kLeadWeightBytes, as
    // made ahead; none when they were not made.
    std::optional<std::string_view> Of(std::uint32_t number) const;

private:
    struct NumberedWeights {
        std::uint32_t number;
        LeadWeights weights;
    };

    bool StampSeenBefore(std::string_view stamp);

    const LineCollation& collation_;
    const std::size_t mostLines_;
    std::vector<std::uint64_t> stampsSeen_;  // one bit for each hash of a stamp
    BlockList<NumberedWeights> made_;        // by ascending number
    std::string stampAndDash_;               // the latest one weighed, and its weights
    std::string stampWeights_;
    std::string weights_;                    // room for a line's weights, kept
};
