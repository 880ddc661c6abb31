#include "app/list_saving.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/list_saving_texts.h"
#include "platform/cp932_convert_win.h"
#include "results/result_csv_file_win.h"
#include "winui/error_boundary.h"
#include "winui/file_dialog.h"

namespace {

winui::FileDialogSettings SaveDialogDesign() {
    std::string filter;
    filter.append(kCsvFilterLabel).append(1, '\0').append(kCsvPattern).append(1, '\0');
    // A read-only file is refused by the dialog itself, where the user can pick another name
    // at once; OFN_OVERWRITEPROMPT asks before a file is replaced.
    return {std::string(kSaveListDialogTitle), filter, std::string(kSaveListFileName),
            OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING |
                OFN_EXPLORER};
}

// Why the save failed, as a user can act on it; empty for an error with no plain reason.
std::string_view ReasonFor(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY: return kSaveFolderMissingText;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return kSaveNotAllowedText;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return kSaveFileInUseText;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return kSaveDiskFullText;
    default: return {};
    }
}

// The path is shown in code page 932: a character outside it shows as "?", which is enough
// for the user to know the file.
std::string SaveFailureText(const std::wstring& path, DWORD error) {
    std::string text(kSaveListFailedText);
    text.append("\r\n").append(NarrowToCp932(path)).append("\r\n\r\n");
    const std::string_view reason = ReasonFor(error);
    if (reason.empty()) text.append(kSaveWriteFailedText).append(std::to_string(error));
    else text.append(reason);
    return text;
}

}  // namespace

void SaveListWithDialog(HWND owner, const ResultList& results, const std::vector<std::size_t>& positions) {
    const std::optional<std::wstring> path = winui::RunSaveFileDialog(owner, SaveDialogDesign(), kCsvExtension);
    if (!path) return;
    if (const DWORD error = SaveResultsAsCsv(*path, results, positions); error != ERROR_SUCCESS)
        throw winui::UserError(SaveFailureText(*path, error));
}
