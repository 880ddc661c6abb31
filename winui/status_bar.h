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
    // does nothing. The control gets it when the line is next painted, or at the next
    // message pass: handing over and painting every text of a search that names folder
    // after folder would cost more than the search, and shows nothing a screen can.
    void SetSimpleText(std::string_view text);
    const std::string& SimpleText() const { return simpleText_; }

    // The whole line painted, with the current text, before the call returns.
    void RepaintAtOnce();
    // The changed text painted before the call returns, unless the line was painted less
    // than a frame ago; then the next message pass paints it.
    void PaintPendingArea();
    // Hands a text not yet handed over to the control, which paints it at the message pass.
    void HandOverText();

private:
    std::string simpleText_;
    bool textHandedOver_ = true;
    std::chrono::steady_clock::time_point lastPaint_{};
};

}  // namespace winui
