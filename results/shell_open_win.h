#pragma once
// Opening a file with the application that the system associates with its type.

#include <windows.h>

#include <shlobj.h>

#include <memory>
#include <string>

// Asks the shell to "open" `path`, with `owner` owning whatever the shell shows. Every
// failure is dropped: the user sees only what the shell itself shows.
void OpenWithShell(HWND owner, const std::wstring& path);

// The path as the shell and the application get it: one too long for MAX_PATH goes in its
// short 8.3 form, where the volume keeps short names, since most applications take no longer.
std::wstring ShellPath(const std::wstring& path);

// The shell's name of an item (an item id list), freed with its owner.
struct ItemIdListFree {
    void operator()(ITEMIDLIST* item) const noexcept { CoTaskMemFree(item); }
};
using ItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdListFree>;

// The shell's name of the file or folder at `path`; none when the shell cannot name it
// (it is gone, or the shell cannot reach it).
ItemIdList ItemIdListOf(const std::wstring& path);

// Opens the file's folder in Explorer with the file selected, or the folder alone when
// the file is gone. It returns at once, before Explorer is up: false only when it could
// not even begin.
bool ShowInFolder(const std::wstring& path);
