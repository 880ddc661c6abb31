#pragma once
// A push button (the BUTTON class) that reports its clicks.

#include <functional>

#include "winui/control.h"

namespace winui {

class Button final : public Control {
public:
    using Control::Control;
    void Create(HWND parent, const Rect& rect, std::string_view caption);

    std::function<void()> OnClick;

    void OnCommand(WORD notification) override;
};

}  // namespace winui
