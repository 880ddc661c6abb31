#include "shell/shell_open_win.h"

#include <shellapi.h>

#include "platform/cp932_convert_win.h"
#include "platform/detached_thread_win.h"
#include "platform/long_path_win.h"
#include "text/utf16.h"
#include "shell/shell_path.h"

namespace {

// The "open" verb as ShellExecuteW asks for it (the shell shows no box of its own about a
// failure), through ShellExecuteExW to have it carried out before the call returns: the
// thread that makes the call ends right after it, and a verb that the shell would carry out
// on a thread or in a DDE conversation of its own would go with it.
void ShellExecuteVerb(HWND owner, const wchar_t* file, const wchar_t* parameters, const wchar_t* directory, int show) {
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    execute.hwnd = owner;
    execute.lpVerb = L"open";
    execute.lpFile = file;
    execute.lpParameters = parameters;
    execute.lpDirectory = directory;
    execute.nShow = show;
    ShellExecuteExW(&execute);
}

void ShellExecuteOpen(HWND owner, const std::wstring& shellPath) {
    ShellExecuteVerb(owner, shellPath.c_str(), L"", L"", SW_SHOW);
}

ItemIdList ParsedName(const std::wstring& shellPath) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(shellPath.c_str(), nullptr, &item, 0, nullptr))) return nullptr;
    return ItemIdList(item);
}

void ShowInExplorer(const std::wstring& shellPath) {
    if (ItemIdList file = ParsedName(shellPath)) {
        // Where the shell cannot reach Explorer, Explorer is started and asked the same.
        // A path holds no quote, so the quoted one stays one argument.
        if (FAILED(SHOpenFolderAndSelectItems(file.get(), 0, nullptr, 0))) {
            const std::wstring arguments = L"/select,\"" + shellPath + L"\"";
            ShellExecuteVerb(nullptr, L"explorer.exe", arguments.c_str(), nullptr, SW_SHOWNORMAL);
        }
        return;
    }
    // The file is gone since the search: its folder is still worth showing. The folder of
    // a path the shell takes as it is is one too.
    const std::wstring folder(AsWide(utf16::LessTrailingBackslash(utf16::FolderPart(AsU16(shellPath)))));
    if (ItemIdList shown = ParsedName(folder)) SHOpenFolderAndSelectItems(shown.get(), 0, nullptr, 0);
}

// Runs `work` on a thread of its own, with COM ready there, and frees it there: the shell
// may wait there for Explorer to start or for a server, and on the window's thread that
// call can wait for messages to windows that the very same thread would have to answer.
bool RunOnOwnThread(std::function<void()> work) {
    return RunDetached([work = std::move(work)]() mutable {
        const ShellApartment apartment;
        work();
        work = nullptr;  // what it holds goes while COM is still there
    });
}

}  // namespace

ShellCalls SystemShellCalls() { return {&ShortPathName, &ShellExecuteOpen, &ShowInExplorer, &ParsedName}; }

std::optional<std::wstring> ShellPath(const std::wstring& path, const ShellCalls& calls) {
    std::optional<std::u16string> shellPath =
        ShellPathFor(std::u16string(AsU16(path)), [&calls](const std::u16string& part) -> std::optional<std::u16string> {
            std::optional<std::wstring> shortForm = calls.shortForm(std::wstring(AsWide(part)));
            if (!shortForm) return std::nullopt;
            return std::u16string(AsU16(*shortForm));
        });
    if (!shellPath) return std::nullopt;
    return std::wstring(AsWide(*shellPath));
}

bool OpenWithShell(HWND owner, const std::wstring& path, ShellCalls calls, CannotHandOver cannotHandOver) {
    return RunOnOwnThread([owner, path, calls = std::move(calls), cannotHandOver = std::move(cannotHandOver)] {
        if (std::optional<std::wstring> shellPath = ShellPath(path, calls))
            calls.open(owner, *shellPath);
        else if (cannotHandOver)
            cannotHandOver();
    });
}

bool ShowInFolder(const std::wstring& path, ShellCalls calls, CannotHandOver cannotHandOver) {
    return RunOnOwnThread([path, calls = std::move(calls), cannotHandOver = std::move(cannotHandOver)] {
        if (std::optional<std::wstring> shellPath = ShellPath(path, calls))
            calls.showInFolder(*shellPath);
        else if (cannotHandOver)
            cannotHandOver();
    });
}
