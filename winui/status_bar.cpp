#include "winui/status_bar.h"

#include <commctrl.h>

#include <algorithm>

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

void StatusBar::ShowWhenDue(std::chrono::steady_clock::time_point now) {
    if (textHandedOver_ || showDue_) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(kShowEvery - (now - lastPaint_));
    // The timer's id is this object: the line's window, which the timer belongs to, goes
    // with it, and its timers with the window.
    if (SetTimer(Handle(), reinterpret_cast<UINT_PTR>(this), static_cast<UINT>(std::max<long long>(left.count(), 1)),
                 &StatusBar::OnShowDue))
        showDue_ = true;
}

void CALLBACK StatusBar::OnShowDue(HWND window, UINT, UINT_PTR timer, DWORD) {
    KillTimer(window, timer);
    auto* line = reinterpret_cast<StatusBar*>(timer);
    line->showDue_ = false;
    line->ShowPendingTextNow();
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
    if (now - lastPaint_ < kShowEvery) {
        ShowWhenDue(now);
        return;
    }
    HandOverText();
    UpdateWindow(Handle());
    lastPaint_ = now;
}

}  // namespace winui
