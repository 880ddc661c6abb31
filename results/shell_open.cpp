#include "results/shell_open.h"

#include <shellapi.h>

void OpenWithShell(HWND owner, const std::wstring& path) {
    ShellExecuteW(owner, L"open", path.c_str(), L"", L"", SW_SHOW);
}
