#pragma once
// The status line: a msctls_statusbar32 in simple mode, one text across its width.

#include <string>
#include <string_view>

#include "winui/control.h"

namespace winui {

class StatusBar final : public Control {
public:
    using Control::Control;
    void Create(HWND parent, const Rect& rect);

    // Stores a text (code page 932) that differs from the current one and hands it to
    // the control, which marks what changed as needing paint; the same text again does nothing.
    void SetSimpleText(std::string_view text);
    const std::string& SimpleText() const { return simpleText_; }

    // The whole line painted before the call returns.
    void RepaintAtOnce();
    // Only what is already marked as needing paint painted before the call returns.
    void PaintPendingArea();

private:
    std::string simpleText_;
};

}  // namespace winui
