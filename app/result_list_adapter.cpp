#include "app/result_list_adapter.h"

#include <algorithm>

#include "app/form_texts.h"

ResultListAdapter::ResultListAdapter(ResultList& results, winui::VirtualList& control)
    : results_(results), control_(control) {
    control_.SetModel(this);
    control_.SetCannotShowText(kCannotInsertLineText);
    results_.SetView(this);
}

ResultListAdapter::~ResultListAdapter() {
    results_.SetView(nullptr);
    control_.SetModel(nullptr);
}

std::vector<std::uint32_t> ResultListAdapter::PositionsOf(std::span<const std::uint32_t> added) const {
    std::vector<std::uint32_t> positions(added.begin(), added.end());
    if (results_.InAddedOrder()) return positions;
    // A few lines among many are sorted; many are marked and read off in order, linear
    // where a sort of them would not be.
    if (positions.size() < results_.Count() / 32) {
        for (std::uint32_t& position : positions) position = static_cast<std::uint32_t>(results_.PositionOfAdded(position));
        std::sort(positions.begin(), positions.end());
        return positions;
    }
    std::vector<bool> shown(results_.Count());
    for (std::uint32_t index : added) shown[results_.PositionOfAdded(index)] = true;
    positions.clear();
    for (std::size_t position = 0; position < shown.size(); ++position)
        if (shown[position]) positions.push_back(static_cast<std::uint32_t>(position));
    return positions;
}

void ResultListAdapter::ShowMatched(std::span<const std::uint32_t> added, bool appended, int widest) {
    std::vector<std::uint32_t> rows = PositionsOf(added);
    // A key that leaves the same lines (a letter every line shown holds) changes nothing
    // on screen: the list is left alone, its scroll bars not redrawn.
    if (filtered_ && rows == rows_) return;
    if (appended && filtered_ && rows.size() >= rows_.size() && std::equal(rows_.begin(), rows_.end(), rows.begin())) {
        rows_ = std::move(rows);
        control_.LineAppended();  // those that land in view at once, as a search's lines
        return;
    }
    // Both sets ascending: one walk finds where each line shown now goes.
    const std::size_t oldCount = static_cast<std::size_t>(control_.Count());
    std::vector<std::uint32_t> newRowOf(oldCount, winui::VirtualList::kLineGone);
    std::size_t row = 0;
    for (std::size_t old = 0; old < oldCount; ++old) {
        const std::size_t position = PositionOfRow(old);
        while (row < rows.size() && rows[row] < position) ++row;
        if (row < rows.size() && rows[row] == position) newRowOf[old] = static_cast<std::uint32_t>(row);
    }
    rows_ = std::move(rows);
    filtered_ = true;
    control_.LinesRefiltered(newRowOf, widest);
}

void ResultListAdapter::ShowEveryLine() {
    if (!filtered_) return;
    std::vector<std::uint32_t> newRowOf(std::min<std::size_t>(rows_.size(), static_cast<std::size_t>(control_.Count())));
    std::copy_n(rows_.begin(), newRowOf.size(), newRowOf.begin());
    filtered_ = false;
    rows_ = {};
    control_.LinesRefiltered(newRowOf, -1);
}

void ResultListAdapter::LinesCleared() {
    rows_.clear();
    control_.LinesCleared();
}

void ResultListAdapter::LinesReordered(std::span<const std::uint32_t> newPositionOf) {
    if (!filtered_) {
        control_.LinesReordered(newPositionOf);
        return;
    }
    // The same lines show, at their new places in the list's order.
    std::vector<std::uint32_t> rowAt(newPositionOf.size(), winui::VirtualList::kLineGone);
    for (std::uint32_t position : rows_) rowAt[newPositionOf[position]] = 0;
    std::vector<std::uint32_t> rows;
    rows.reserve(rows_.size());
    for (std::size_t position = 0; position < rowAt.size(); ++position) {
        if (rowAt[position] == winui::VirtualList::kLineGone) continue;
        rowAt[position] = static_cast<std::uint32_t>(rows.size());
        rows.push_back(static_cast<std::uint32_t>(position));
    }
    std::vector<std::uint32_t> newRowOf(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) newRowOf[row] = rowAt[newPositionOf[rows_[row]]];
    rows_ = std::move(rows);
    control_.LinesReordered(newRowOf);
}
