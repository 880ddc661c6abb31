#pragma once
// A plain raised panel that holds other controls and passes their notifications on.

#include "winui/control.h"

namespace winui {

class Panel final : public Control {
public:
    using Control::Control;
    void Create(HWND parent, const Rect& rect);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT MsgPaint(HWND window);
};

}  // namespace winui
