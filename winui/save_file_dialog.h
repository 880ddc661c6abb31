#pragma once
// The system's save-file dialog as one call: the settings in, the full name that the user
// accepted out, or nothing when the user cancelled.

#include <windows.h>

#include <commdlg.h>

#include <optional>
#include <string>

namespace winui {

// The dialog's texts in code page 932.
struct SaveFileDialogSettings {
    std::string title;
    std::string filter;            // label and pattern pairs, each ended by a zero, then one more zero
    std::string fileName;          // what the name field holds when the dialog opens
    std::string defaultExtension;  // added to a name typed without one, without its full stop
    DWORD options = 0;             // OFN_ flags
};

// Runs the dialog modal to `owner`, starting where the system's dialog last saved (its own
// memory, not ours). The result is the name exactly as the dialog gives it, as the system
// names files, so a folder with no code page 932 form is kept whole. The process's current
// folder is the same after the dialog as before.
std::optional<std::wstring> RunSaveFileDialog(HWND owner, const SaveFileDialogSettings& settings);

}  // namespace winui
