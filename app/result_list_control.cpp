#include "app/result_list_control.h"

#include "app/form_texts.h"

ResultListControl::ResultListControl(ResultList& results, winui::VirtualList& control)
    : results_(results), control_(control) {
    control_.SetModel(this);
    control_.SetCannotShowText(kCannotInsertLineText);
    results_.SetView(this);
}

ResultListControl::~ResultListControl() {
    results_.SetView(nullptr);
    control_.SetModel(nullptr);
}

void ResultListControl::LineInserted(std::size_t position) {
    if (position + 1 == results_.Count())
        control_.LineAppended();
    else
        control_.LineInserted(position);
}
