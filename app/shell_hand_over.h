#pragma once
// What the user is told when the shell cannot be handed a file's own name: one message box
// that names the file, or the files a drag left out.

#include <windows.h>

#include <string>
#include <vector>

void ShowCannotOpen(HWND owner, const std::wstring& path);
void ShowCannotShowInFolder(HWND owner, const std::wstring& path);
void ShowLeftOutOfDrag(HWND owner, const std::vector<std::wstring>& leftOut);
