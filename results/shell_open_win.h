#pragma once
// Opening a file with the application that the system associates with its type.

#include <windows.h>

#include <string>

// Asks the shell to "open" `path`, with `owner` owning whatever the shell shows. Every
// failure is dropped: the user sees only what the shell itself shows.
void OpenWithShell(HWND owner, const std::wstring& path);

// The path as the shell and the application get it: one too long for MAX_PATH goes in its
// short 8.3 form, where the volume keeps short names, since most applications take no longer.
std::wstring ShellPath(const std::wstring& path);
