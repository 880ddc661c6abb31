#pragma once
// A real temporary folder for a test, removed with everything in it afterwards.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TempFolder {
public:
    TempFolder();
    // A folder in `base` (ending in "\") instead of the user's temporary folder.
    explicit TempFolder(const std::wstring& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's full path, ending in "\".
    const std::wstring& Path() const { return path_; }

    // Creates the folder `relative` (and those above it) inside; returns its full path with "\".
    std::wstring MakeFolder(std::wstring_view relative) const;
    // Creates the file `relative` with a little content; returns its full path.
    std::wstring MakeFile(std::wstring_view relative) const;

    // Under Wine, runs a shell script in the folder, on the Linux side, and waits for it:
    // much faster than Wine for making thousands of files or a very deep chain of folders.
    // False on Windows, or when the script failed.
    bool RunLinuxScript(const std::string& script) const;

private:
    std::wstring path_;
};

// The names inside a folder (which ends in "\"), sorted: shows any file left over.
std::vector<std::wstring> NamesIn(const std::wstring& folder);

// Sets a file's last-write time from a local date and time.
void SetLocalWriteTime(const std::wstring& path, int year, int month, int day, int hour, int minute, int second);
// Adds the attribute bits to a file or folder.
void AddAttributes(const std::wstring& path, DWORD attributes);

// Writes `bytes` as the whole file, made anew.
void WriteRaw(const std::wstring& path, std::string_view bytes);
// The whole file as it stands, or "<no file>".
std::string ReadRaw(const std::wstring& path);

// Makes `link` a symbolic link to the folder `target` (which may be relative, like "..").
// Under Wine the link is a Linux one, which Wine shows as a directory reparse point.
// False when the system lets the test make no such link.
bool MakeDirectoryLink(const std::wstring& link, const std::wstring& target);
