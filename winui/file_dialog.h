#pragma once
// The system's open-file and save-file dialogs, each as one call: the settings in, the full
// name that the user accepted out, or nothing when the user cancelled.

#include <windows.h>

#include <commdlg.h>

#include <optional>
#include <string>
#include <string_view>

namespace winui {

// The dialog's texts in code page 932.
struct FileDialogSettings {
    std::string title;
    std::string filter;    // label and pattern pairs, each ended by a zero, then one more zero
    std::string fileName;  // what the name field holds when the dialog opens
    DWORD options = 0;     // OFN_ flags
};

// Both dialogs give the name exactly as the system names files, so a folder with no code
// page 932 form is kept whole, and both leave the process's current folder as it was.

// Runs the open dialog modal to `owner`, starting in `initialFolder` (a path as the system
// names it, so a folder with no code page 932 form is still found). A name that does not
// fit its 260-character buffer makes the dialog fail, as a cancel does.
std::optional<std::wstring> RunOpenFileDialog(HWND owner, const FileDialogSettings& settings,
                                              const std::wstring& initialFolder);

// Runs the save dialog modal to `owner`, starting where the system's dialog last saved (its
// own memory, not ours). `defaultExtension` (code page 932, without its full stop) is added
// to a name typed without one; none when empty.
std::optional<std::wstring> RunSaveFileDialog(HWND owner, const FileDialogSettings& settings,
                                              std::string_view defaultExtension);

}  // namespace winui
