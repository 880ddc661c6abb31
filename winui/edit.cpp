#include "winui/edit.h"

namespace winui {

void Edit::Create(HWND parent, const Rect& rect) {
    CreateHandle({L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, rect, ""});
    // Without this an edit box stops at 32,767 characters.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void Edit::OnCommand(WORD notification) {
    if (notification == EN_CHANGE && OnChange) OnChange();
}

}  // namespace winui
