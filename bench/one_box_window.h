#pragma once
// A search window without a window: the search never stops early and the status texts
// go nowhere, so that a benchmark times the search's own work. Box 1 holds the folder tree.

#include <string>
#include <string_view>
#include <utility>

#include "text/folder_boxes.h"
#include "search/search_ports.h"

class OneBoxWindow final : public SearchWindow {
public:
    explicit OneBoxWindow(std::u16string folder) { boxes_[0] = std::move(folder); }
    bool StopRequested() override { return false; }
    void ShowStatus(std::string_view, StatusPaint) override {}
    const FolderBoxTexts& Boxes() const { return boxes_; }

private:
    FolderBoxTexts boxes_;
};
