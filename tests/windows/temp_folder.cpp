/*
 * Creates a uniquely named scratch folder for each test, removes it with everything inside when it
 * is destroyed, and supplies helpers for files, times, attributes, directory links and raw bytes.
 * Wine is detected by looking up wine_get_unix_file_name in kernel32. Under Wine, paths are turned
 * into Linux paths and the work is handed to Linux commands started through start.exe /unix.
 * Because that start can return before the command ends, callers poll for a visible result in 50
 * ms steps. Elsewhere the Linux path is empty, so only the Windows calls run.
 */
#include "temp_folder.h"

#include "platform/handles_win.h"
#include "platform/long_path_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

// Wine's own export that gives the Linux path of a Windows one; absent on Windows.
using UnixFileNameFunction = char* (*)(const wchar_t*);

// Returns null when kernel32 lacks the export, and the rest of the file uses that null as its "not
// under Wine" test.
UnixFileNameFunction WineUnixFileName() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<UnixFileNameFunction>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                  : nullptr;
}

// The command line is taken by value because CreateProcessW may write into its buffer. The result
// is true only if the child started and its exit code reads as 0. exitCode starts at 1, so a
// failed read counts as a failure.
bool RunAndWait(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return false;
    // Wrapping both handles closes them on every return path.
    KernelHandle processHandle(process.hProcess);
    KernelHandle threadHandle(process.hThread);
    WaitForSingleObject(processHandle.Get(), 30000);
    DWORD exitCode = 1;
    GetExitCodeProcess(processHandle.Get(), &exitCode);
    return exitCode == 0;
}

// The Linux path of a Windows one under Wine; empty elsewhere.
std::wstring UnixPathOf(const std::wstring& path) {
    UnixFileNameFunction unixFileName = WineUnixFileName();
    // Gives an empty result both when not under Wine and when the lookup returns null.
    char* unixPath = unixFileName ? unixFileName(path.c_str()) : nullptr;
    if (!unixPath) return {};
    std::string text = unixPath;
    // The text is copied before the returned buffer goes back to the process heap.
    HeapFree(GetProcessHeap(), 0, unixPath);
    // Each byte becomes one wide character.
    return std::wstring(text.begin(), text.end());
}

// Runs a Linux command under Wine.
bool RunUnixCommand(const std::wstring& command) { return RunAndWait(L"start.exe /wait /unix " + command); }

// On Windows one of these two calls removes a directory link. The Linux rm is only a fallback.
void RemoveDirectoryLink(const std::wstring& path) {
    if (RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str())) return;
    // Wine removes neither form of a Linux link to a directory.
    std::wstring unixPath = UnixPathOf(path);
    if (unixPath.empty() || !RunUnixCommand(L"/bin/rm -f \"" + unixPath + L"\"")) return;
    // Polls up to 200 times 50 ms, about 10 s, for the path to vanish, since rm may still be
    // running after start returns.
    for (int attempt = 0; attempt < 200 && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; ++attempt)
        Sleep(50);
}


// `folder` must end in a backslash, because entry names are appended to it directly.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((FileSystemPath(folder) + L"*").c_str(), &data));
    if (find.Valid()) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + name;
            std::wstring systemPath = FileSystemPath(path);
            // Clears read-only and similar bits so that the following delete is not refused.
            SetFileAttributesW(systemPath.c_str(), FILE_ATTRIBUTE_NORMAL);
            // Real folders are descended into. A directory reparse point is removed as a link
            // only, so its target is left untouched.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path + L"\\");
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryLink(path);
            else
                DeleteFileW(systemPath.c_str());
        } while (FindNextFileW(find.Get(), &data));
    }
    find.Close();  // a folder with a search open in it cannot be removed
    RemoveDirectoryW(FileSystemPath(folder).c_str());
}

}  // namespace

namespace {

// GetTempPathW's result ends in a backslash, which the constructors rely on when they append a
// name.
std::wstring UserTempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    return base;
}

}  // namespace

TempFolder::TempFolder() : TempFolder(UserTempFolder()) {}

TempFolder::TempFolder(const std::wstring& base) {
    // One counter is shared by every instance in the process and advances on each try. For
    // example, in process 4120 the constructor tries "quillmere-test-4120-0\", then "-1\" if that
    // already exists.
    static std::atomic<int> counter{0};
    // Wine hands out process ids again, and a folder that a crashed run could not remove
    // may still stand: step on to the next name.
    for (;;) {
        path_ = base + L"quillmere-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter++) + L"\\";
        if (CreateDirectoryW(path_.c_str(), nullptr)) return;
        // Only a name clash moves on to the next name; any other failure throws.
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create a temporary folder");
    }
}

TempFolder::~TempFolder() {
    // Wine takes time that grows with a folder's depth to open it, so a deep tree is removed
    // much faster from the Linux side.
    std::wstring unixPath = UnixPathOf(path_);
    // The script first enters the folder, so "cd /" leaves it before it is deleted. A false
    // result, like an empty Linux path, falls through to the Windows walk.
    if (!unixPath.empty() && RunLinuxScript("cd / && rm -rf '" + std::string(unixPath.begin(), unixPath.end()) + "'"))
        return;
    RemoveTree(path_);
}

bool TempFolder::RunLinuxScript(const std::string& script) const {
    static std::atomic<int> scripts{0};
    std::wstring folderUnix = UnixPathOf(path_);
    if (folderUnix.empty()) return false;
    // The script and its marker live in the user's temporary folder, outside path_, so they never
    // show among the test folder's names.
    std::wstring scriptPath = UserTempFolder() + L"quillmere-script-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(scripts++);
    std::wstring scriptUnix = UnixPathOf(scriptPath + L".sh");
    std::wstring doneUnix = UnixPathOf(scriptPath + L".done");
    std::string done(doneUnix.begin(), doneUnix.end());
    // With set -e the script stops at the first failing command. The .done marker is therefore
    // written only when every line succeeded, and it is the only success signal.
    std::string text = "set -e\ncd '" + std::string(folderUnix.begin(), folderUnix.end()) + "'\n" + script +
                       "\ntouch '" + done + "'\n";
    {
        // The inner scope closes the file before sh reads it.
        KernelHandle file(CreateFileW((scriptPath + L".sh").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) return false;
        DWORD written = 0;
        WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    bool started = RunUnixCommand(L"/bin/sh \"" + scriptUnix + L"\"");
    // "start /wait" may return before a Linux program has ended: the script marks its end.
    bool finished = false;
    // Polling is bounded at 6000 × 50 ms, which is 300 s.
    for (int attempt = 0; started && attempt < 6000 && !finished; ++attempt) {
        finished = GetFileAttributesW((scriptPath + L".done").c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!finished) Sleep(50);
    }
    // Both files are deleted however the wait ended.
    DeleteFileW((scriptPath + L".sh").c_str());
    DeleteFileW((scriptPath + L".done").c_str());
    return finished;
}

// Creates one level per backslash-separated part and ignores CreateDirectoryW failures such as an
// existing folder. For example, "a\b" creates path_+"a\" and then path_+"a\b\". An empty
// `relative` returns path_ unchanged.
std::wstring TempFolder::MakeFolder(std::wstring_view relative) const {
    std::wstring path = path_;
    std::wstring rest(relative);
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = rest.find(L'\\', start);
        if (end == std::wstring::npos) end = rest.size();
        path += rest.substr(start, end - start) + L"\\";
        CreateDirectoryW(FileSystemPath(path).c_str(), nullptr);
        start = end + 1;
    }
    return path;
}

std::wstring TempFolder::MakeFile(std::wstring_view relative) const {
    // The returned path is the plain one, not the FileSystemPath form used to create the file.
    std::wstring path = path_ + std::wstring(relative);
    std::size_t slash = std::wstring(relative).rfind(L'\\');
    if (slash != std::wstring::npos) MakeFolder(relative.substr(0, slash));
    // CREATE_ALWAYS truncates an existing file, so each call leaves exactly the three bytes
    // written below.
    KernelHandle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) throw std::runtime_error("cannot create a test file");
    DWORD written = 0;
    WriteFile(file.Get(), "jww", 3, &written, nullptr);
    return path;
}

void SetLocalWriteTime(const std::wstring& path, int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    FILETIME local{}, utc{};
    // Out-of-range fields make the conversion fail, and ASSERT_TRUE then returns from this helper
    // only.
    ASSERT_TRUE(SystemTimeToFileTime(&time, &local));
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened as well as files.
    KernelHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(file.Valid());
    // Only the last-write time is passed; the null pointers leave creation and access times as
    // they are.
    EXPECT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &utc));
}

void AddAttributes(const std::wstring& path, DWORD attributes) {
    DWORD current = GetFileAttributesW(path.c_str());
    ASSERT_NE(current, INVALID_FILE_ATTRIBUTES);
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is dropped before other bits are
    // added.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), (current & ~FILE_ATTRIBUTE_NORMAL) | attributes));
}


bool MakeDirectoryLink(const std::wstring& link, const std::wstring& target) {
    if (WineUnixFileName()) {
        std::wstring unixLink = UnixPathOf(link);
        if (unixLink.empty()) return false;
        std::wstring targetText;
        // Backslashes become slashes so that a relative target such as "..\x" reads as a Linux
        // path for ln.
        for (wchar_t c : target) targetText += c == L'\\' ? L'/' : c;
        if (!RunUnixCommand(L"/bin/ln -s \"" + targetText + L"\" \"" + unixLink + L"\"")) return false;
        // "start /wait" may return before a Linux program has finished: wait for the link.
        for (int attempt = 0; attempt < 200; ++attempt) {
            DWORD attributes = GetFileAttributesW(link.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
            Sleep(50);
        }
        return false;
    }
    // Returns false wherever the system refuses to create the link.
    return CreateSymbolicLinkW(link.c_str(), target.c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

std::vector<std::wstring> NamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // `folder` must end in a backslash for the "*" pattern to search inside it.
    FindHandle find(FindFirstFileW((folder + L"*").c_str(), &data));
    if (!find.Valid()) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find.Get(), &data));
    // Sorting makes the result independent of enumeration order, so tests can compare it directly.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteRaw(const std::wstring& path, std::string_view bytes) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.Valid());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    // A short write fails the test here rather than in the caller's later comparison.
    ASSERT_EQ(written, bytes.size());
}

std::string ReadRaw(const std::wstring& path) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The sentinel text lets a test compare against a file that does not exist.
    if (!file.Valid()) return "<no file>";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}
