#include "search/search_platform_win.h"

#include "platform/cp932_convert_win.h"
#include "platform/handles_win.h"
#include "platform/long_path_win.h"

namespace {

std::uint64_t FileTimeValue(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME ToFileTime(std::uint64_t value) {
    return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// FindFirstFileExW with basic information (no short names) and large fetches.
class WindowsDirectoryScan final : public DirectoryScan {
public:
    explicit WindowsDirectoryScan(const std::wstring& pattern) {
        handle_ = FindHandle(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch,
                                              nullptr, FIND_FIRST_EX_LARGE_FETCH));
        pending_ = handle_.Valid();
    }

    bool Next(DirectoryEntry& entry) override {
        if (!pending_) {
            if (!handle_.Valid() || !FindNextFileW(handle_.Get(), &data_)) return false;
        }
        pending_ = false;
        entry.name.assign(AsU16(data_.cFileName));
        entry.attributes = data_.dwFileAttributes;
        entry.lastWriteTime = FileTimeValue(data_.ftLastWriteTime);
        return true;
    }

private:
    FindHandle handle_;
    WIN32_FIND_DATAW data_{};
    bool pending_ = false;  // the first entry came with FindFirstFileExW and is not yet handed out
};

std::string ReadLocaleText(LCTYPE type) {
    wchar_t buffer[16] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer))) <= 0)
        return {};
    return NarrowToCp932(buffer);
}

DateTimeSeparators ReadRegionalSeparators() {
    return SeparatorsFromSettings(ReadLocaleText(LOCALE_SDATE), ReadLocaleText(LOCALE_STIME));
}

}  // namespace

bool WindowsReaderFileSystem::IsFolder(const std::u16string& path) {
    DWORD attributes = GetFileAttributesW(FileSystemPath(AsWide(path)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A share's path (\\server\share\...) names another machine by itself; a drive letter
// may be mapped to one. The system is not asked about a share: for one that does not
// answer, it says only that there is no such root.
bool WindowsReaderFileSystem::OnNetworkDrive(const std::u16string& folder) {
    std::wstring path(AsWide(folder));
    if (path.starts_with(L"\\\\?\\UNC\\")) return true;
    if (path.starts_with(L"\\\\")) return !path.starts_with(L"\\\\?\\") && !path.starts_with(L"\\\\.\\");
    if (path.size() < 2 || path[1] != L':') return false;
    std::wstring root = path.substr(0, 2) + L'\\';
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

std::optional<FolderIdentity> WindowsReaderFileSystem::IdentityOf(const std::u16string& folder) {
    // Opening the folder follows every link on its path to the directory itself.
    KernelHandle handle(CreateFileW(FileSystemPath(AsWide(folder)).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!handle.Valid() || !GetFileInformationByHandle(handle.Get(), &information)) return std::nullopt;
    return FolderIdentity{information.dwVolumeSerialNumber,
                          (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::unique_ptr<DirectoryScan> WindowsReaderFileSystem::Scan(const std::u16string& folder, ScanPattern pattern) {
    std::wstring path = FileSystemPath(AsWide(folder));
    path += L'*';
    path += pattern == ScanPattern::kDrawingFiles ? AsWide(kDrawingExtension) : L".*";
    return std::make_unique<WindowsDirectoryScan>(path);
}

WindowsSearchThreadSystem::WindowsSearchThreadSystem() : separators_(ReadRegionalSeparators()) {}

void WindowsSearchThreadSystem::RefreshSeparators() { separators_ = ReadRegionalSeparators(); }

std::string WindowsSearchThreadSystem::ToText(std::u16string_view name, bool& exact) {
    return NarrowToCp932(AsWide(name), &exact);
}

std::u16string WindowsSearchThreadSystem::FullPath(const std::u16string& path) {
    if (path.starts_with(u"\\\\?\\")) return path;  // taken literally by the system too
    std::optional<std::wstring> full = FullPathName(std::wstring(AsWide(path)));
    return full ? std::u16string(AsU16(*full)) : path;
}

std::optional<LocalStamp> WindowsSearchThreadSystem::ToLocalStamp(std::uint64_t lastWriteTime) {
    FILETIME utc = ToFileTime(lastWriteTime);
    FILETIME local{};
    SYSTEMTIME time{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time) || time.wYear > 9999)
        return std::nullopt;
    // In the two-second steps that FAT keeps, whatever the file system: a file copied
    // between drives shows the same time on both. (FileTimeToDosDateTime gives the same
    // for 1980 to 2107, but Wine's does not refuse the years after.)
    return LocalStamp{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond & ~1};
}

