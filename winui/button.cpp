#include "winui/button.h"

namespace winui {

void Button::Create(HWND parent, const Rect& rect, std::string_view caption) {
    CreateHandle({L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, parent, rect, caption});
}

void Button::OnCommand(WORD notification) {
    if (notification == BN_CLICKED && OnClick) OnClick();
}

}  // namespace winui
