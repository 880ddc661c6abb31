#include "results/result_order.h"

#include <algorithm>
#include <utility>

#include "results/collation_sort.h"
#include "results/result_line.h"
#include "results/stepwise_sort.h"

namespace {

// What the sort needs of a line, kept side by side so that it compares without visiting
// the lines themselves, scattered through memory, for all but lines of equal stamps. Small,
// as the sort holds two of them a line when the list is at its longest.
struct SortKey {
    std::uint64_t stamp = 0;  // the fourteen digits as one number
    std::uint32_t number = 0;
    std::uint16_t layout = 0;  // which separators the stamp has, or kNoLayout
};
static_assert(sizeof(SortKey) == 16);

constexpr std::uint16_t kNoLayout = UINT16_MAX;

// Numbers the separator bytes of the stamps met so far; a search meets one or two.
class StampLayouts {
public:
    std::uint16_t NumberOf(std::uint64_t separators) {
        auto known = std::find(seen_.begin(), seen_.end(), separators);
        if (known != seen_.end()) return static_cast<std::uint16_t>(known - seen_.begin());
        if (seen_.size() >= kNoLayout) return kNoLayout;  // compared line by line, as lines without one
        seen_.push_back(separators);
        return static_cast<std::uint16_t>(seen_.size() - 1);
    }

private:
    std::vector<std::uint64_t> seen_;
};

SortKey MakeSortKey(std::string_view line, std::uint32_t number, StampLayouts& layouts) {
    SortKey key;
    key.number = number;
    key.layout = kNoLayout;
    std::optional<StampNumbers> stamp = ReadStampOfLine(line);
    if (!stamp) return key;
    key.stamp = stamp->digits;
    key.layout = layouts.NumberOf(stamp->separators);
    return key;
}

// Lines of other layouts (the regional separators changed during the search): the order
// of CompareResultLines, pair by pair.
std::vector<std::uint32_t> PairwiseOrder(std::vector<SortKey>& keys, const LinesToOrder& lines,
                                         const LineCollation& collation, const std::function<void()>& step) {
    StepwiseStableSort(
        keys,
        [&](const SortKey& a, const SortKey& b) {
            if (a.layout != kNoLayout && a.layout == b.layout && a.stamp != b.stamp) return a.stamp < b.stamp;
            return CompareResultLines(lines.lineOf(a.number), lines.lineOf(b.number), collation) < 0;
        },
        step);
    std::vector<std::uint32_t> sorted;
    sorted.reserve(keys.size());
    for (const SortKey& key : keys) sorted.push_back(key.number);
    return sorted;
}

// Oldest first by the stamps' digits; then each group of lines with the same stamp in the
// collation's order, which is the order that comparing whole lines gives.
std::vector<std::uint32_t> StampThenCollationOrder(std::vector<SortKey>& keys, const LinesToOrder& lines,
                                                   const LineCollation& collation,
                                                   const std::function<void()>& step) {
    StepwiseStableSort(keys, [](const SortKey& a, const SortKey& b) { return a.stamp < b.stamp; }, step);
    std::vector<std::uint32_t> sorted;
    sorted.reserve(keys.size());
    for (const SortKey& key : keys) sorted.push_back(key.number);
    CollationSortSteps steps{lines.lineOf, step};
    steps.leadOf = [&lines](std::uint32_t number) {
        return LeadingPartOfLine(lines.lineOf(number), lines.pathStartOf(number));
    };
    steps.sharedLength = kStampAndDashLength;  // a group's lines share their stamp
    steps.madeLeadOf = lines.madeLeadOf;
    // Where each group of two or more lines begins and ends; the keys go before the groups
    // are sorted, which need room of their own.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> groups;
    for (std::size_t begin = 0, end = 0; begin < keys.size(); begin = end) {
        end = begin + 1;
        while (end < keys.size() && keys[end].stamp == keys[begin].stamp) ++end;
        if (end - begin >= 2) groups.emplace_back(static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end));
    }
    std::vector<SortKey>().swap(keys);
    std::vector<std::uint32_t> group;
    for (const auto& [begin, end] : groups) {
        auto first = sorted.begin() + static_cast<std::ptrdiff_t>(begin);
        group.assign(first, first + static_cast<std::ptrdiff_t>(end - begin));
        SortByCollation(group, collation, steps);
        std::copy(group.begin(), group.end(), first);
    }
    return sorted;
}

}  // namespace

int CompareResultLines(std::string_view a, std::string_view b, const LineCollation& collation) {
    std::optional<StampNumbers> stampA = ReadStampOfLine(a), stampB = ReadStampOfLine(b);
    if (stampA && stampB && stampA->separators == stampB->separators && stampA->digits != stampB->digits)
        return stampA->digits < stampB->digits ? -1 : 1;
    return collation.Compare(a, b);
}

std::vector<std::uint32_t> SortedOrder(const LinesToOrder& lines, const LineCollation& collation,
                                       const std::function<void()>& step) {
    std::vector<SortKey> keys;
    keys.reserve(lines.count);
    StampLayouts layouts;
    bool oneLayout = true;
    for (std::size_t position = 0; position < lines.count; ++position) {
        const std::uint32_t number = lines.numberAt(position);
        keys.push_back(MakeSortKey(lines.lineOf(number), number, layouts));
        oneLayout = oneLayout && keys.back().layout == 0;
        if (keys.size() % kElementsPerSortStep == 0) step();
    }
    return oneLayout ? StampThenCollationOrder(keys, lines, collation, step)
                     : PairwiseOrder(keys, lines, collation, step);
}
