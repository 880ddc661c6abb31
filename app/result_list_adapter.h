#pragma once
// Joins the result list to the list on screen: the control reads its lines from the
// result list, which is their only store, and the result list tells it when they are cleared
// or reordered.

#include <string_view>

#include "results/result_list.h"
#include "winui/list_model.h"
#include "winui/virtual_list.h"

class ResultListAdapter final : public winui::ListModel, public ResultListView {
public:
    ResultListAdapter(ResultList& results, winui::VirtualList& control);
    ~ResultListAdapter() override;
    ResultListAdapter(const ResultListAdapter&) = delete;
    ResultListAdapter& operator=(const ResultListAdapter&) = delete;

    std::size_t Count() const override { return results_.Count(); }
    std::string_view LineText(std::size_t position) const override { return results_.At(position).line; }

    void LinesCleared() override { control_.LinesCleared(); }
    void LinesReordered(std::span<const std::uint32_t> newPositionOf) override {
        control_.LinesReordered(newPositionOf);
    }

private:
    ResultList& results_;
    winui::VirtualList& control_;
};
