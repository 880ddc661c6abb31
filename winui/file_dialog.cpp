#include "winui/file_dialog.h"

#include <vector>

#include "platform/cp932_convert_win.h"
#include "winui/current_folder_keeper.h"

namespace winui {

namespace {

// The room of the open dialog's name, its zero included.
constexpr std::size_t kOpenNameRoom = MAX_PATH;
// Room for the longest path the system knows, so that a deep folder is no reason to fail.
constexpr std::size_t kSaveNameRoom = 32768;

using DialogFunction = BOOL(WINAPI*)(OPENFILENAMEW*);

// What differs between the two dialogs besides the function that runs them.
struct DialogKind {
    std::size_t nameRoom;
    const std::wstring* initialFolder;  // none for the system's own choice
    std::string_view defaultExtension;
};

// Runs `run` on a description of the dialog whose texts and name room live for as long as
// the dialog runs.
std::optional<std::wstring> RunFileDialog(DialogFunction run, HWND owner, const FileDialogSettings& settings,
                                          const DialogKind& kind) {
    const std::wstring title = WidenCp932(settings.title);
    const std::wstring filter = WidenCp932(settings.filter);
    const std::wstring extension = WidenCp932(kind.defaultExtension);
    std::vector<wchar_t> name(kind.nameRoom, L'\0');
    WidenCp932(settings.fileName).copy(name.data(), name.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());  // characters, not bytes
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = settings.options;
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.lpstrInitialDir = kind.initialFolder ? kind.initialFolder->c_str() : nullptr;

    CurrentFolderKeeper keptFolder;
    if (!run(&dialog)) return std::nullopt;
    return std::wstring(name.data());
}

}  // namespace

std::optional<std::wstring> RunOpenFileDialog(HWND owner, const FileDialogSettings& settings,
                                              const std::wstring& initialFolder) {
    return RunFileDialog(&GetOpenFileNameW, owner, settings, {kOpenNameRoom, &initialFolder, {}});
}

std::optional<std::wstring> RunSaveFileDialog(HWND owner, const FileDialogSettings& settings,
                                              std::string_view defaultExtension) {
    return RunFileDialog(&GetSaveFileNameW, owner, settings, {kSaveNameRoom, nullptr, defaultExtension});
}

}  // namespace winui
