#include "winui/save_file_dialog.h"

#include "base/cp932_convert_win.h"
#include "winui/current_folder_keeper.h"
#include "winui/file_dialog.h"

namespace winui {

std::optional<std::wstring> RunSaveFileDialog(HWND owner, const SaveFileDialogSettings& settings) {
    // Room for the longest path the system knows, so that a deep folder is no reason to fail.
    constexpr std::size_t kNameRoom = 32768;
    FileDialogDescription description(owner, settings.title, settings.filter, settings.fileName, kNameRoom,
                                      settings.options);
    const std::wstring extension = WidenCp932(settings.defaultExtension);
    description.Dialog().lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    CurrentFolderKeeper keptFolder;
    if (!GetSaveFileNameW(&description.Dialog())) return std::nullopt;
    return description.Name();
}

}  // namespace winui
