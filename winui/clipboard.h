#pragma once
// Text on the clipboard, as Unicode: a path whose names have no code page 932 form is
// handed over whole.

#include <windows.h>

#include <string_view>

namespace winui {

// Replaces what the clipboard holds with `text`; false when the clipboard could not be
// had (another program holding it open) or the memory not.
bool CopyTextToClipboard(HWND owner, std::wstring_view text);

}  // namespace winui
