#include "results/shell_open_win.h"

#include <shellapi.h>

#include "base/cp932_convert_win.h"
#include "base/long_path.h"
#include "base/long_path_win.h"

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
