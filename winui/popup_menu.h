#pragma once
// A shortcut menu shown at a point and answered at once: the chosen item's command, or
// 0 when the user closed it without choosing.

#include <windows.h>

#include <string>
#include <vector>

namespace winui {

struct MenuItem {
    int command = 0;    // non-zero
    std::string text;   // code page 932
    bool enabled = true;  // a disabled item is shown greyed, not left out
    bool isDefault = false;  // shown in bold: what a double-click does
};

// Runs the menu modal to `owner`, its corner at `screenPoint`.
int RunPopupMenu(HWND owner, POINT screenPoint, const std::vector<MenuItem>& items);

// The menu as it would be shown: for a window that builds its own (and for tests). The
// caller owns it (DestroyMenu).
HMENU MakePopupMenu(const std::vector<MenuItem>& items);

}  // namespace winui
