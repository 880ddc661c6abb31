#include "winui/popup_menu.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

#include "platform/cp932_convert_win.h"

namespace winui {

namespace {

struct MenuDestroyer {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
using MenuOwner = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

}  // namespace

HMENU MakePopupMenu(const std::vector<MenuItem>& items) {
    MenuOwner menu(CreatePopupMenu());
    if (!menu) throw std::runtime_error("CreatePopupMenu failed");
    for (const MenuItem& item : items) {
        const std::wstring text = WidenCp932(item.text);
        const UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED);
        if (!AppendMenuW(menu.get(), flags, static_cast<UINT_PTR>(item.command), text.c_str()))
            throw std::runtime_error("AppendMenu failed");
        if (item.isDefault) SetMenuDefaultItem(menu.get(), static_cast<UINT>(item.command), FALSE);
    }
    return menu.release();
}

int RunPopupMenu(HWND owner, POINT screenPoint, const std::vector<MenuItem>& items) {
    MenuOwner menu(MakePopupMenu(items));
    // The owner must be in the foreground, or the menu would not close when the user
    // clicks elsewhere.
    SetForegroundWindow(owner);
    const int command = static_cast<int>(
        TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screenPoint.x, screenPoint.y,
                         owner, nullptr));
    // The documented way to let the menu's loop end cleanly after a TrackPopupMenu.
    PostMessageW(owner, WM_NULL, 0, 0);
    return command;
}

}  // namespace winui
