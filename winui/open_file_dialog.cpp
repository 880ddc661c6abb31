#include "winui/open_file_dialog.h"

#include <commdlg.h>

#include <array>

#include "base/cp932_convert_win.h"
#include "base/scope_exit.h"

namespace winui {

namespace {

std::wstring CurrentFolder() {
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring folder(needed, L'\0');
    DWORD length = GetCurrentDirectoryW(needed, folder.data());
    if (length == 0 || length >= needed) return {};
    folder.resize(length);
    return folder;
}

}  // namespace

std::optional<std::wstring> RunOpenFileDialog(HWND owner, const OpenFileDialogSettings& settings,
                                              const std::wstring& initialFolder) {
    std::array<wchar_t, MAX_PATH> name{};
    WidenCp932(settings.fileName).copy(name.data(), name.size() - 1);
    const std::wstring filter = WidenCp932(settings.filter);
    const std::wstring title = WidenCp932(settings.title);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());  // characters, not bytes
    dialog.lpstrInitialDir = initialFolder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = settings.options;
    // The dialog moves the process's current folder to wherever the user went, and
    // OFN_NOCHANGEDIR does not stop that for an open dialog: what a relative path names
    // must not change because a dialog was shown, so the folder is put back.
    const std::wstring currentFolder = CurrentFolder();
    ScopeExit restoreCurrentFolder([&] {
        if (!currentFolder.empty()) SetCurrentDirectoryW(currentFolder.c_str());
    });
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::wstring(name.data());
}

}  // namespace winui
