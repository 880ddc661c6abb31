#include "app/shell_hand_over.h"

#include <string_view>

#include "app/form_texts.h"
#include "app/shell_hand_over_texts.h"
#include "platform/cp932_convert_win.h"

namespace {

// A drag of a whole list may leave out thousands: the box names the first of them.
constexpr std::size_t kNamedFiles = 10;

// The paths go in whole, as the system names them: one with a name outside code page 932
// must still be recognisable.
void ShowHandOverBox(HWND owner, std::string_view what, const std::vector<std::wstring>& paths) {
    std::wstring text = WidenCp932(what) + L"\r\n";
    for (std::size_t i = 0; i < paths.size() && i < kNamedFiles; ++i) text += L"\r\n" + paths[i];
    if (paths.size() > kNamedFiles)
        text += L"\r\n" + WidenCp932(kMoreFilesBefore) + std::to_wstring(paths.size() - kNamedFiles) +
                WidenCp932(kMoreFilesAfter);
    text += L"\r\n\r\n" + WidenCp932(kCannotHandOverReason);
    const std::wstring caption = WidenCp932(kApplicationTitle);
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace

void ShowCannotOpen(HWND owner, const std::wstring& path) { ShowHandOverBox(owner, kCannotOpenText, {path}); }

void ShowCannotShowInFolder(HWND owner, const std::wstring& path) {
    ShowHandOverBox(owner, kCannotShowInFolderText, {path});
}

void ShowLeftOutOfDrag(HWND owner, const std::vector<std::wstring>& leftOut) {
    ShowHandOverBox(owner, kLeftOutOfDragText, leftOut);
}
