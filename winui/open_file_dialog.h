#pragma once
// The system's open-file dialog as one call: the settings and the starting folder in,
// the full name that the user accepted out, or nothing when the user cancelled.

#include <windows.h>

#include <commdlg.h>

#include <optional>
#include <string>

namespace winui {

// The dialog's texts in code page 932.
struct OpenFileDialogSettings {
    std::string title;
    std::string filter;    // label and pattern pairs, each ended by a zero, then one more zero
    std::string fileName;  // what the name field holds when the dialog opens
    DWORD options = 0;     // OFN_ flags
};

// Runs the dialog modal to `owner`. The starting folder and the result are paths as the
// system names them, so a folder with no code page 932 form is still found and kept. The
// result is the name exactly as the dialog gives it;
// a name that does not fit its 260-character buffer makes the dialog fail, as a cancel does.
// The process's current folder is the same after the dialog as before.
std::optional<std::wstring> RunOpenFileDialog(HWND owner, const OpenFileDialogSettings& settings,
                                              const std::wstring& initialFolder);

}  // namespace winui
