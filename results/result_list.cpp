#include "results/result_list.h"

#include <algorithm>
#include <stdexcept>

#include "func/cp932.h"
#include "func/utf16.h"
#include "results/collation_sort.h"
#include "results/lead_weights.h"
#include "results/result_line.h"
#include "results/stepwise_sort.h"

namespace {

// A line's stamp as one number and the bytes of its five separators; nothing when the line
// does not begin with a stamp. The fourteen digits make the number, so that numbers
// order as the stamps' texts do; a stamp that could not be shown is 0, before them all.
struct StampValue {
    std::uint64_t number = 0;
    std::uint64_t separators = 0;
};

std::optional<StampValue> StampOf(std::string_view line) {
    if (line.size() < kStampLength) return std::nullopt;
    StampValue stamp;
    std::size_t digits = 0, unknown = 0;
    for (std::size_t i = 0; i < kStampLength; ++i) {
        auto byte = static_cast<unsigned char>(line[i]);
        if (IsStampSeparatorPlace(i)) {
            if (byte >= '0' && byte <= '9') return std::nullopt;
            stamp.separators = (stamp.separators << 8) | byte;
        } else if (byte >= '0' && byte <= '9') {
            stamp.number = stamp.number * 10 + (byte - '0');
            ++digits;
        } else if (byte == kUnknownDigit) {
            ++unknown;
        } else {
            return std::nullopt;
        }
    }
    if (unknown != 0 && digits != 0) return std::nullopt;  // no stamp is partly known
    return stamp;
}

// What the sort needs of a line, kept side by side so that it compares without visiting
// the lines themselves, scattered through memory, for all but lines of equal stamps. Small,
// as the sort holds two of them a line when the list is at its longest.
struct SortKey {
    std::uint64_t stamp = 0;  // the fourteen digits as one number
    std::uint32_t index = 0;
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

SortKey MakeSortKey(std::string_view line, std::uint32_t index, StampLayouts& layouts) {
    SortKey key;
    key.index = index;
    key.layout = kNoLayout;
    std::optional<StampValue> stamp = StampOf(line);
    if (!stamp) return key;
    key.stamp = stamp->number;
    key.layout = layouts.NumberOf(stamp->separators);
    return key;
}

}  // namespace

int CompareResultLines(std::string_view a, std::string_view b, const LineCollation& collation) {
    std::optional<StampValue> stampA = StampOf(a), stampB = StampOf(b);
    if (stampA && stampB && stampA->separators == stampB->separators && stampA->number != stampB->number)
        return stampA->number < stampB->number ? -1 : 1;
    return collation.Compare(a, b);
}

bool ResultList::LessThan(FileIndex a, FileIndex b) const {
    return CompareResultLines(LineOf(a), LineOf(b), collation_) < 0;
}

ListedFile ResultList::Listed(FileIndex index) const {
    const KeptFile& file = files_[index];
    std::size_t pathStart = file.pathStart == kNoPathStart ? std::string_view::npos : file.pathStart;
    return {LineOf(index), pathStart, file.widePath.view()};
}

ResultList::ResultList(const LineCollation& collation)
    : collation_(collation), leadsAhead_(std::make_unique<LeadWeightsAhead>(collation)) {}

ResultList::~ResultList() = default;

void ResultList::Clear() {
    leadsAhead_->Clear();
    count_.store(0, std::memory_order_release);
    files_.clear();
    texts_.clear();
    order_.clear();
    hashSlots_.clear();
    hashes_.clear();
    positionOf_.clear();
    inAddedOrder_ = true;
    sorted_ = false;
    if (view_) view_->LinesCleared();
}

void ResultList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    if (sorted && files_.size() >= 2) {
        TakeOrder(SortedOrder([] {}));
        return;
    }
    sorted_ = sorted;
    if (inAddedOrder_ && sorted_) {
        inAddedOrder_ = false;
        order_.resize(files_.size());
        for (FileIndex index = 0; index < files_.size(); ++index) order_[index] = index;
        RebuildPositions();
    }
}

void ResultList::TakeOrder(Order order) {
    if (order.size() != files_.size()) throw std::logic_error("an order of another list");
    std::vector<std::uint32_t> newPositionOf(order.size());
    for (std::size_t position = 0; position < order.size(); ++position) {
        const FileIndex index = order[position];
        newPositionOf[inAddedOrder_ ? index : positionOf_[index]] = static_cast<std::uint32_t>(position);
    }
    order_ = std::move(order);
    inAddedOrder_ = false;
    sorted_ = true;
    leadsAhead_->Clear();  // lines added from now on go straight to their place
    RebuildPositions();
    if (view_ && order_.size() >= 2) view_->LinesReordered(newPositionOf);
}

ResultList::Order ResultList::SortedOrder(const std::function<void()>& step) {
    const std::size_t count = files_.size();
    std::vector<SortKey> keys;
    keys.reserve(count);
    StampLayouts layouts;
    bool oneLayout = true;
    for (std::size_t position = 0; position < count; ++position) {
        const FileIndex index = inAddedOrder_ ? static_cast<FileIndex>(position) : order_[position];
        keys.push_back(MakeSortKey(LineOf(index), index, layouts));
        oneLayout = oneLayout && keys.back().layout == 0;
        if (keys.size() % kElementsPerSortStep == 0) step();
    }
    std::vector<FileIndex> sorted;
    sorted.reserve(keys.size());
    if (!oneLayout) {
        // Lines of other layouts (the regional separators changed during the search): the
        // order of CompareResultLines, pair by pair.
        StepwiseStableSort(
            keys,
            [this](const SortKey& a, const SortKey& b) {
                if (a.layout != kNoLayout && a.layout == b.layout && a.stamp != b.stamp)
                    return a.stamp < b.stamp;
                return LessThan(a.index, b.index);
            },
            step);
        for (const SortKey& key : keys) sorted.push_back(key.index);
        return sorted;
    }

    // Oldest first by the stamps' digits; then each group of lines with the same stamp in
    // the collation's order, which is the order that comparing whole lines gives.
    StepwiseStableSort(keys, [](const SortKey& a, const SortKey& b) { return a.stamp < b.stamp; }, step);
    for (const SortKey& key : keys) sorted.push_back(key.index);
    CollationSortSteps steps{[this](std::uint32_t index) { return LineOf(index); }, step};
    steps.leadOf = [this](std::uint32_t index) { return LeadingPartOfLine(LineOf(index), Listed(index).pathStart); };
    steps.sharedLength = kStampAndDashLength;  // a group's lines share their stamp
    steps.madeLeadOf = [this](std::uint32_t index) { return leadsAhead_->Of(index); };
    // Where each group of two or more lines begins and ends; the keys go before the groups
    // are sorted, which need room of their own.
    std::vector<std::pair<FileIndex, FileIndex>> groups;
    for (std::size_t begin = 0, end = 0; begin < keys.size(); begin = end) {
        end = begin + 1;
        while (end < keys.size() && keys[end].stamp == keys[begin].stamp) ++end;
        if (end - begin >= 2) groups.emplace_back(static_cast<FileIndex>(begin), static_cast<FileIndex>(end));
    }
    std::vector<SortKey>().swap(keys);
    std::vector<std::uint32_t> group;
    for (const auto& [begin, end] : groups) {
        auto first = sorted.begin() + static_cast<std::ptrdiff_t>(begin);
        group.assign(first, first + static_cast<std::ptrdiff_t>(end - begin));
        SortByCollation(group, collation_, steps);
        std::copy(group.begin(), group.end(), first);
    }
    return sorted;
}

void ResultList::RebuildPositions() {
    positionOf_.resize(files_.size());
    for (std::size_t position = 0; position < order_.size(); ++position)
        positionOf_[order_[position]] = static_cast<FileIndex>(position);
}

namespace {

// A line that names its file is known by its text alone; one that keeps its real path by
// both, so that the many equal lines of a folder of names with no code page 932 form do
// not all fall on one slot.
std::uint32_t KeyHash(std::string_view line, std::u16string_view widePath) {
    std::size_t hash = cp932::HashIgnoringCase(line);
    if (!widePath.empty())
        hash ^= utf16::HashIgnoringCase(widePath) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return static_cast<std::uint32_t>(hash);
}

bool SameKey(std::string_view keptLine, std::u16string_view keptPath, std::string_view line,
             std::u16string_view widePath) {
    return keptPath.empty() == widePath.empty() && cp932::EqualIgnoringCase(keptLine, line) &&
           utf16::EqualIgnoringCase(keptPath, widePath);
}

}  // namespace

std::size_t ResultList::SlotOf(std::string_view line, std::u16string_view widePath, std::uint32_t hash) const {
    const std::size_t mask = hashSlots_.size() - 1;
    std::size_t slot = hash & mask;
    for (FileIndex found; (found = hashSlots_[slot]) != kEmptySlot; slot = (slot + 1) & mask)
        if (hashes_[found] == hash && SameKey(LineOf(found), files_[found].widePath, line, widePath)) break;
    return slot;
}

std::ptrdiff_t ResultList::Find(std::string_view line, std::u16string_view widePath) const {
    if (hashSlots_.empty()) return -1;
    FileIndex found = hashSlots_[SlotOf(line, widePath, KeyHash(line, widePath))];
    if (found == kEmptySlot) return -1;
    return static_cast<std::ptrdiff_t>(inAddedOrder_ ? found : positionOf_[found]);
}

void ResultList::GrowHashTable() {
    // Kept at most half full, so that a probe ends quickly.
    if (hashSlots_.size() >= 2 * (files_.size() + 1)) return;
    hashSlots_.assign(std::max<std::size_t>(64, hashSlots_.size() * 2), kEmptySlot);
    // Only the first of equal lines goes in the table, as in Add, so that it stays the one found.
    for (FileIndex index = 0; index < files_.size(); ++index) {
        std::size_t slot = SlotOf(LineOf(index), files_[index].widePath, hashes_[index]);
        if (hashSlots_[slot] == kEmptySlot) hashSlots_[slot] = index;
    }
}

std::size_t ResultList::Add(ResultFile file) {
    if (files_.size() >= kEmptySlot - 1) throw std::length_error("result list is full");
    if (file.line.size() >= kNoPathStart) throw std::length_error("result line too long");
    GrowHashTable();
    auto index = static_cast<FileIndex>(files_.size());
    std::uint32_t hash = KeyHash(file.line, file.widePath);
    std::size_t slot = SlotOf(file.line, file.widePath, hash);
    std::string_view kept = texts_.Keep(file.line);
    auto pathStart = file.pathStart > file.line.size() ? kNoPathStart : static_cast<std::uint32_t>(file.pathStart);
    files_.push_back({kept.data(), static_cast<std::uint32_t>(kept.size()), pathStart, std::move(file.widePath)});
    hashes_.push_back(hash);
    if (hashSlots_[slot] == kEmptySlot) hashSlots_[slot] = index;  // the first of equal lines is the one found

    std::size_t position = files_.size() - 1;
    if (inAddedOrder_) {
        leadsAhead_->LineAdded(index, kept, file.pathStart);
    } else if (sorted_) {
        auto place = std::upper_bound(order_.begin(), order_.end(), index,
                                      [this](FileIndex a, FileIndex b) { return LessThan(a, b); });
        position = static_cast<std::size_t>(place - order_.begin());
        order_.insert(place, index);
        RebuildPositions();
    } else {
        order_.push_back(index);
        positionOf_.push_back(static_cast<FileIndex>(position));
        leadsAhead_->LineAdded(index, kept, file.pathStart);
    }
    count_.store(files_.size(), std::memory_order_release);
    if (view_ && sorted_) view_->LineInserted(position);
    return position;
}
