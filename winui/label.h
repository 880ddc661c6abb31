#pragma once
// A line of text on a window (the STATIC class). A caption's "&" marks the letter that, with
// Alt, takes the focus to the control made after the label, as in a dialog.

#include <string_view>

#include "winui/control.h"

namespace winui {

class Label final : public Control {
public:
    using Control::Control;
    enum class Ampersand { kMarksLetter, kIsText };
    void Create(HWND parent, const Rect& rect, std::string_view caption, Ampersand ampersand);
};

}  // namespace winui
