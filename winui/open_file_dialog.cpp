#include "winui/open_file_dialog.h"

#include <commdlg.h>

#include <array>

#include "base/cp932_convert_win.h"
#include "winui/current_folder_keeper.h"

namespace winui {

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
    CurrentFolderKeeper keptFolder;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::wstring(name.data());
}

}  // namespace winui
