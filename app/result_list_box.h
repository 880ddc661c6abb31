#pragma once
// Joins the result list to the list box on screen: the box reads its lines from the list,
// and the list tells the box of every change.

#include <string_view>

#include "results/result_list.h"
#include "winui/list_box.h"
#include "winui/list_model.h"

class ResultListBox final : public winui::ListModel, public ResultListView {
public:
    ResultListBox(ResultList& results, winui::ListBox& box);
    ~ResultListBox() override;
    ResultListBox(const ResultListBox&) = delete;
    ResultListBox& operator=(const ResultListBox&) = delete;

    std::size_t Count() const override { return results_.Count(); }
    std::string_view LineText(std::size_t position) const override { return results_.At(position).line; }
    std::size_t FileNumber(std::size_t position) const override { return results_.NumberAt(position); }

    void LinesCleared() override { box_.LinesCleared(); }
    void LineInserted(std::size_t position) override { box_.LineInserted(position); }
    void LinesReordered() override { box_.LinesReordered(); }
    void BetweenSortSteps() override { box_.BetweenSortSteps(); }

private:
    ResultList& results_;
    winui::ListBox& box_;
};
