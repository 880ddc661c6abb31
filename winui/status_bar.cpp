#include "winui/status_bar.h"

#include <commctrl.h>

#include "platform/cp932_convert_win.h"

namespace winui {

void StatusBar::Create(HWND parent, const Rect& rect) {
    // CCS_NORESIZE keeps the designed height; the form lays the line out at its bottom.
    CreateHandle({STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, parent,
                  rect, ""});
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
    textHandedOver_ = simpleText_.empty();
    HandOverText();
}

void StatusBar::SetSimpleText(std::string_view text) {
    if (text == simpleText_) return;
    simpleText_.assign(text);
    textHandedOver_ = false;
}

namespace {

// Texts that come faster than this are not read by anyone; painting them all would cost a
// search more time than its work.
constexpr std::chrono::milliseconds kShowEvery{100};

}  // namespace

void StatusBar::HandOverText() {
    if (textHandedOver_ || !Handle()) return;
    std::wstring wide = WidenCp932(simpleText_);
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide.c_str()));
    textHandedOver_ = true;
}

void StatusBar::ShowPendingText() {
    auto now = std::chrono::steady_clock::now();
    if (textHandedOver_ || now - lastPaint_ < kShowEvery) return;
    HandOverText();
    lastPaint_ = now;
}

void StatusBar::ShowPendingTextNow() {
    if (textHandedOver_ || !Handle()) return;
    HandOverText();
    UpdateWindow(Handle());
    lastPaint_ = std::chrono::steady_clock::now();
}

void StatusBar::RepaintAtOnce() {
    if (!Handle()) return;
    HandOverText();
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
    lastPaint_ = std::chrono::steady_clock::now();
}

void StatusBar::PaintPendingArea() {
    if (!Handle()) return;
    auto now = std::chrono::steady_clock::now();
    if (now - lastPaint_ < kShowEvery) return;
    HandOverText();
    UpdateWindow(Handle());
    lastPaint_ = now;
}

}  // namespace winui
