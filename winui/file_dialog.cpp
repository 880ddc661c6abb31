#include "winui/file_dialog.h"

#include "base/cp932_convert_win.h"

namespace winui {

FileDialogDescription::FileDialogDescription(HWND owner, std::string_view title, std::string_view filter,
                                             std::string_view fileName, std::size_t nameRoom, DWORD options)
    : title_(WidenCp932(title)), filter_(WidenCp932(filter)), name_(nameRoom, L'\0') {
    WidenCp932(fileName).copy(name_.data(), name_.size() - 1);
    dialog_.lStructSize = sizeof(dialog_);
    dialog_.hwndOwner = owner;
    dialog_.lpstrFilter = filter_.c_str();
    dialog_.nFilterIndex = 1;
    dialog_.lpstrFile = name_.data();
    dialog_.nMaxFile = static_cast<DWORD>(name_.size());  // characters, not bytes
    dialog_.lpstrTitle = title_.c_str();
    dialog_.Flags = options;
}

}  // namespace winui
