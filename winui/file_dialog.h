#pragma once
// What the open-file and the save-file dialog share: their texts as the system takes them,
// the room for the name the user accepts, and the description that the dialog reads, all
// kept for as long as the dialog runs.

#include <windows.h>

#include <commdlg.h>

#include <string>
#include <string_view>
#include <vector>

namespace winui {

class FileDialogDescription {
public:
    // The texts in code page 932; `nameRoom` characters for the name, its zero included.
    FileDialogDescription(HWND owner, std::string_view title, std::string_view filter, std::string_view fileName,
                          std::size_t nameRoom, DWORD options);
    FileDialogDescription(const FileDialogDescription&) = delete;
    FileDialogDescription& operator=(const FileDialogDescription&) = delete;

    OPENFILENAMEW& Dialog() { return dialog_; }
    // The name as the dialog left it.
    std::wstring Name() const { return name_.data(); }

private:
    std::wstring title_;
    std::wstring filter_;
    std::vector<wchar_t> name_;
    OPENFILENAMEW dialog_{};
};

}  // namespace winui
