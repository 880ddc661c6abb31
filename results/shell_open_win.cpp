#include "results/shell_open_win.h"

#include <shellapi.h>

#include "base/cp932_convert_win.h"
#include "base/handles_win.h"
#include "base/long_path.h"
#include "base/long_path_win.h"
#include "func/utf16.h"

std::wstring ShellPath(const std::wstring& path) {
    // The shell tidies a path as the file system functions do: a name ending in "." or a
    // blank would lose that ending, so such a path goes over in its short form too.
    if (path.size() < MAX_PATH && !HasNameEndingInDotOrBlank(AsU16(path))) return path;
    std::optional<std::wstring> shortForm = ShortPathName(path);
    if (!shortForm) return path;
    std::wstring shortPath(AsWide(WithoutExtendedPrefix(AsU16(*shortForm))));
    return shortPath.size() < MAX_PATH ? shortPath : path;
}

void OpenWithShell(HWND owner, const std::wstring& path) {
    ShellExecuteW(owner, L"open", ShellPath(path).c_str(), L"", L"", SW_SHOW);
}

ItemIdList ItemIdListOf(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(ShellPath(path).c_str(), nullptr, &item, 0, nullptr))) return nullptr;
    return ItemIdList(item);
}

namespace {

// Runs on a thread of its own: the shell may wait there for Explorer to start, and on
// the window's thread that call can wait for messages to windows that the very same
// thread would have to answer.
DWORD WINAPI ShowInFolderNow(void* parameter) {
    std::unique_ptr<std::wstring> path(static_cast<std::wstring*>(parameter));
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (ItemIdList file = ItemIdListOf(*path)) {
        // Where the shell cannot reach Explorer, Explorer is started and asked the same.
        // A path holds no quote, so the quoted one stays one argument.
        if (FAILED(SHOpenFolderAndSelectItems(file.get(), 0, nullptr, 0))) {
            const std::wstring arguments = L"/select,\"" + ShellPath(*path) + L"\"";
            ShellExecuteW(nullptr, L"open", L"explorer.exe", arguments.c_str(), nullptr, SW_SHOWNORMAL);
        }
    } else {
        // The file is gone since the search: its folder is still worth showing.
        const std::wstring folder(AsWide(utf16::LessTrailingBackslash(utf16::FolderPart(AsU16(*path)))));
        if (ItemIdList shown = ItemIdListOf(folder)) SHOpenFolderAndSelectItems(shown.get(), 0, nullptr, 0);
    }
    if (com) CoUninitialize();
    return 0;
}

}  // namespace

bool ShowInFolder(const std::wstring& path) {
    auto parameter = std::make_unique<std::wstring>(path);
    KernelHandle thread(CreateThread(nullptr, 0, &ShowInFolderNow, parameter.get(), 0, nullptr));
    if (!thread.Valid()) return false;
    static_cast<void>(parameter.release());  // the thread frees it
    return true;
}
