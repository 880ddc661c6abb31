#pragma once
// A search window without a window: box 1 holds the folder tree, the others are empty,
// and the status texts go nowhere, so that a benchmark times the search's own work.

#include <string>
#include <string_view>
#include <utility>

#include "search/search_ports.h"

class OneBoxWindow final : public SearchWindow {
public:
    explicit OneBoxWindow(std::u16string folder) : folder_(std::move(folder)) {}
    std::u16string BoxText(int number) override { return number == 1 ? folder_ : std::u16string(); }
    void ShowStatus(std::string_view, StatusPaint) override {}

private:
    std::u16string folder_;
};
