#pragma once
// A single-line text box (the EDIT class), with no length limit.

#include <functional>

#include "winui/control.h"

namespace winui {

class Edit final : public Control {
public:
    using Control::Control;
    void Create(HWND parent, const Rect& rect);

    // The text changed, by the user or by SetText.
    std::function<void()> OnChange;

    void OnCommand(WORD notification) override;
};

}  // namespace winui
