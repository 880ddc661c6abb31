#include "winui/open_file_dialog.h"

#include <commdlg.h>

#include <array>

namespace winui {

std::optional<std::wstring> RunOpenFileDialog(HWND owner, const OpenFileDialogSettings& settings,
                                              const std::wstring& initialFolder) {
    std::array<wchar_t, MAX_PATH> name{};
    settings.fileName.copy(name.data(), name.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = settings.filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());  // characters, not bytes
    dialog.lpstrInitialDir = initialFolder.c_str();
    dialog.lpstrTitle = settings.title.c_str();
    dialog.Flags = settings.options;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::wstring(name.data());
}

}  // namespace winui
