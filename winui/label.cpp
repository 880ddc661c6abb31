/*
 * Creates the label as a STATIC control with its text left-aligned and centred vertically.
 */
#include "winui/label.h"

namespace winui {

void Label::Create(HWND parent, const Rect& rect, std::string_view caption, Ampersand ampersand) {
    // SS_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
    const DWORD style = SS_LEFT | SS_CENTERIMAGE | (ampersand == Ampersand::kIsText ? SS_NOPREFIX : 0);
    CreateHandle({L"STATIC", style, 0, parent, rect, caption});
}

}  // namespace winui
