#include "winui/status_bar.h"

#include <commctrl.h>

#include "func/cp932_convert.h"

namespace winui {

void StatusBar::Create(HWND parent, const Rect& rect) {
    // CCS_NORESIZE keeps the designed height; the form lays the line out at its bottom.
    CreateHandle({STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, parent,
                  rect, L""});
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
    if (!simpleText_.empty()) {
        std::wstring wide = WidenCp932(simpleText_);
        SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide.c_str()));
    }
}

void StatusBar::SetSimpleText(std::string_view text) {
    if (text == simpleText_) return;
    simpleText_.assign(text);
    if (!Handle()) return;
    std::wstring wide = WidenCp932(simpleText_);
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide.c_str()));
}

void StatusBar::RepaintAtOnce() {
    if (!Handle()) return;
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
}

void StatusBar::PaintPendingArea() {
    if (!Handle()) return;
    UpdateWindow(Handle());
}

}  // namespace winui
