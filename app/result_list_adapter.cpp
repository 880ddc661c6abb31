#include "app/result_list_adapter.h"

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
