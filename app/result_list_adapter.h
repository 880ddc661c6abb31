#pragma once
// Joins the result list to the list on screen: the control reads its lines from the
// result list, which is their only store, and the result list tells it when they are cleared
// or reordered. With a filter, the control's rows are the lines the filter found, in the
// list's order; its row numbers are then not the list's positions (PositionOfRow).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "results/result_list.h"
#include "winui/list_model.h"
#include "winui/virtual_list.h"

class ResultListAdapter final : public winui::ListModel, public ResultListView {
public:
    ResultListAdapter(ResultList& results, winui::VirtualList& control);
    ~ResultListAdapter() override;
    ResultListAdapter(const ResultListAdapter&) = delete;
    ResultListAdapter& operator=(const ResultListAdapter&) = delete;

    std::size_t Count() const override { return filtered_ ? rows_.size() : results_.Count(); }
    std::string_view LineText(std::size_t row) const override { return results_.At(PositionOfRow(row)).line; }

    // The list's position of the line in `row` (below Count).
    std::size_t PositionOfRow(std::size_t row) const { return filtered_ ? rows_[row] : row; }
    bool Filtered() const { return filtered_; }

    // Shows the lines a filter found, named by the order they were added to the list, in
    // place of those shown: `appended` when they are the ones shown before with more after
    // them. Lines that go leave the selection; the others keep theirs. `widest` is the
    // width of the widest of them, or -1 when the list measures them itself.
    void ShowMatched(std::span<const std::uint32_t> added, bool appended, int widest);
    // Shows every line again.
    void ShowEveryLine();

    void LinesCleared() override;
    void LinesReordered(std::span<const std::uint32_t> newPositionOf) override;

private:
    // The positions of the lines added as `added`, in the list's order.
    std::vector<std::uint32_t> PositionsOf(std::span<const std::uint32_t> added) const;

    ResultList& results_;
    winui::VirtualList& control_;
    bool filtered_ = false;
    std::vector<std::uint32_t> rows_;  // with a filter: the list's positions shown, ascending
};
