#include "results/shell_open_win.h"

#include <shellapi.h>

#include "base/cp932_convert_win.h"
#include "base/long_path.h"
#include "base/long_path_win.h"

std::wstring ShellPath(const std::wstring& path) {
    // The shell tidies a path as the file system functions do: a name ending in "." or a
    // blank would lose that ending, so such a path goes over in its short form too.
    if (path.size() < MAX_PATH && !HasNameEndingInDotOrBlank(AsU16(path))) return path;
    std::wstring extended = FileSystemPath(path);
    DWORD needed = GetShortPathNameW(extended.c_str(), nullptr, 0);
    if (needed == 0) return path;
    std::wstring shortPath(needed, L'\0');
    DWORD length = GetShortPathNameW(extended.c_str(), shortPath.data(), needed);
    if (length == 0 || length >= needed) return path;
    shortPath.resize(length);
    constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
    constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";
    if (shortPath.starts_with(kExtendedUncPrefix)) shortPath.replace(0, kExtendedUncPrefix.size(), L"\\\\");
    else if (shortPath.starts_with(kExtendedPrefix)) shortPath.erase(0, kExtendedPrefix.size());
    return shortPath.size() < MAX_PATH ? shortPath : path;
}

void OpenWithShell(HWND owner, const std::wstring& path) {
    ShellExecuteW(owner, L"open", ShellPath(path).c_str(), L"", L"", SW_SHOW);
}
