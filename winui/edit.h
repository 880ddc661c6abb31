#pragma once
// A single-line text box (the EDIT class), with no length limit.

#include "winui/control.h"

namespace winui {

class Edit final : public Control {
public:
    using Control::Control;
    void Create(HWND parent, const Rect& rect);
};

}  // namespace winui
