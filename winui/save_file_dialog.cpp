#include "winui/save_file_dialog.h"

#include <vector>

#include "base/cp932_convert_win.h"
#include "winui/current_folder_keeper.h"

namespace winui {

std::optional<std::wstring> RunSaveFileDialog(HWND owner, const SaveFileDialogSettings& settings) {
    // Room for the longest path the system knows, so that a deep folder is no reason to fail.
    constexpr std::size_t kNameRoom = 32768;
    std::vector<wchar_t> name(kNameRoom, L'\0');
    WidenCp932(settings.fileName).copy(name.data(), name.size() - 1);
    const std::wstring filter = WidenCp932(settings.filter);
    const std::wstring title = WidenCp932(settings.title);
    const std::wstring extension = WidenCp932(settings.defaultExtension);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());  // characters, not bytes
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = settings.options;
    CurrentFolderKeeper keptFolder;
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    return std::wstring(name.data());
}

}  // namespace winui
