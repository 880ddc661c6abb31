#include "app/result_list_box.h"

#include "app/form_texts.h"

ResultListBox::ResultListBox(ResultList& results, winui::ListBox& box) : results_(results), box_(box) {
    box_.SetModel(this);
    box_.SetCannotInsertText(kCannotInsertLineText);
    results_.SetView(this);
}

ResultListBox::~ResultListBox() {
    results_.SetView(nullptr);
    box_.SetModel(nullptr);
}
