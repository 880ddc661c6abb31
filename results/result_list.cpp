#include "results/result_list.h"

#include <algorithm>
#include <stdexcept>

#include "text/cp932.h"
#include "text/utf16.h"
#include "results/lead_weights.h"
#include "results/result_order.h"

ListedFile ResultList::Listed(FileIndex index) const {
    const PackedFile& file = files_[index];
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
    leadsAhead_->Clear();  // the weights made ahead served this order
    RebuildPositions();
    if (view_ && order_.size() >= 2) view_->LinesReordered(newPositionOf);
}

void ResultList::Sort() { TakeOrder(SortedOrder([] {})); }

ResultList::Order ResultList::SortedOrder(const std::function<void()>& step) const {
    LinesToOrder lines;
    lines.count = files_.size();
    lines.numberAt = [this](std::size_t position) {
        return inAddedOrder_ ? static_cast<FileIndex>(position) : order_[position];
    };
    lines.lineOf = [this](FileIndex index) { return LineOf(index); };
    lines.pathStartOf = [this](FileIndex index) { return Listed(index).pathStart; };
    lines.madeLeadOf = [this](FileIndex index) { return leadsAhead_->Of(index); };
    return ::SortedOrder(lines, collation_, step);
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

std::ptrdiff_t ResultList::FindDuplicate(const FoundFile& file) const {
    if (hashSlots_.empty()) return -1;
    const std::string_view line = file.line;
    const std::u16string_view widePath = file.widePath;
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

std::size_t ResultList::Add(FoundFile file) {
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

    const std::size_t position = files_.size() - 1;
    if (!inAddedOrder_) {
        order_.push_back(index);
        positionOf_.push_back(static_cast<FileIndex>(position));
    }
    sorted_ = false;
    leadsAhead_->LineAdded(index, kept, file.pathStart);
    count_.store(files_.size(), std::memory_order_release);
    return position;
}
