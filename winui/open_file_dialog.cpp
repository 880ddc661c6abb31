#include "winui/open_file_dialog.h"

#include <commdlg.h>

#include "winui/current_folder_keeper.h"
#include "winui/file_dialog.h"

namespace winui {

std::optional<std::wstring> RunOpenFileDialog(HWND owner, const OpenFileDialogSettings& settings,
                                              const std::wstring& initialFolder) {
    FileDialogDescription description(owner, settings.title, settings.filter, settings.fileName, MAX_PATH,
                                      settings.options);
    description.Dialog().lpstrInitialDir = initialFolder.c_str();
    CurrentFolderKeeper keptFolder;
    if (!GetOpenFileNameW(&description.Dialog())) return std::nullopt;
    return description.Name();
}

}  // namespace winui
