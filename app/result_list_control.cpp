#include "app/result_list_control.h"

#include "app/form_texts.h"

ResultListControl::ResultListControl(ResultList& results, winui::VirtualList& control,
                                     std::function<void()> betweenSortSteps)
    : results_(results), control_(control), betweenSortSteps_(std::move(betweenSortSteps)) {
    control_.SetModel(this);
    control_.SetCannotShowText(kCannotInsertLineText);
    results_.SetView(this);
}

ResultListControl::~ResultListControl() {
    results_.SetView(nullptr);
    control_.SetModel(nullptr);
}

void ResultListControl::LineInserted(std::size_t position) {
    // A search appends; the control shows new lines at the window's next turn.
    if (position + 1 == results_.Count())
        control_.LineAppended();
    else
        control_.LineInserted();
}

void ResultListControl::BetweenSortSteps() {
    if (betweenSortSteps_) betweenSortSteps_();
}
