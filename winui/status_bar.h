#pragma once
// The status line: a msctls_statusbar32 in simple mode, one text across its width.

#include <chrono>
#include <string>
#include <string_view>

#include "winui/control.h"

namespace winui {

class StatusBar final : public Control {
public:
    using Control::Control;
    void Create(HWND parent, const Rect& rect);

    // Stores a text (code page 932) that differs from the current one; the same text again
    // does nothing. The control gets it when the line is next painted or shown.
    void SetSimpleText(std::string_view text);
    const std::string& SimpleText() const { return simpleText_; }

    // The whole line painted, with the current text, before the call returns.
    void RepaintAtOnce();
    // The changed text painted before the call returns, unless the line was painted less
    // than a tenth of a second ago: a search names folder after folder faster than anyone
    // reads, and painting each name would cost it more time than its work. A text held back
    // so is painted once that tenth has passed, whether or not anything else comes: the
    // last folder named before a server stops answering is the one the user must read.
    void PaintPendingArea();
    // Hands over a text not yet shown and paints it before the call returns, however
    // recently the line was painted: for the end of a search, which an error may cut short
    // with an older text still on screen.
    void ShowPendingTextNow();

private:
    void HandOverText();
    void ShowWhenDue(std::chrono::steady_clock::time_point now);
    static void CALLBACK OnShowDue(HWND window, UINT message, UINT_PTR timer, DWORD time);

    std::string simpleText_;
    bool textHandedOver_ = true;
    bool showDue_ = false;  // a timer is set to paint a text held back
    std::chrono::steady_clock::time_point lastPaint_{};
};

}  // namespace winui
