#pragma once
// The scale of the screen a window is on. The functions that tell it per monitor came with
// Windows 10 1607 and are looked up when called: on earlier systems every window has the
// system's scale, which the screen's device context tells.

#include <windows.h>

namespace winui {

// The system's dots per inch, which a window gets where it first comes up.
int SystemDpi();
// The dots per inch of the monitor that `window` is on.
int WindowDpi(HWND window);
// The font that status bars use, at `dpi`.
LOGFONTW StatusFontAt(int dpi);

}  // namespace winui
