#include "settings/settings_location_win.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/cp932_convert_win.h"
#include "platform/long_path_win.h"
#include "text/utf16.h"

namespace {

constexpr std::wstring_view kApplicationDataSubfolder = L"Quillmere";

struct FoundFile {
    bool readOnly = false;
    FILETIME written{};
};

// The file at the path; nothing when none is there (missing, or a folder of that name).
std::optional<FoundFile> FileAt(const std::wstring& path) {
    if (path.empty()) return std::nullopt;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(FileSystemPath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return FoundFile{(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0, data.ftLastWriteTime};
}

// What the system says when the user may not write in the folder or the file (an access
// list, Program Files for a standard user, a protected folder), when the medium is
// read-only (a write-protected disk, a read-only volume), or when a share grants reading
// only. Anything else (a file held open, a full disk) would fail at the second place as
// well, or is over by the next close: the file beside the program stays the one kept.
bool IsRefusedAccess(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_NETWORK_ACCESS_DENIED;
}

// The application-data folder is there (the system makes it for each user); ours inside it
// is made at the first save that needs it.
bool MakeFolderFor(const std::wstring& path) {
    const std::wstring folder(AsWide(utf16::LessTrailingBackslash(utf16::FolderPart(AsU16(path)))));
    return CreateDirectoryW(FileSystemPath(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The roaming folder as the system knows it, redirected or not. The APPDATA variable names
// the same folder in an ordinary session, but it is only a copy in the environment: a
// program started with another environment (a scheduler, a service, a script) may lack it
// or see another user's.
std::wstring RoamingApplicationDataFolder() {
    wchar_t* folder = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder);
    std::wstring path;
    if (SUCCEEDED(found) && folder) path = folder;
    CoTaskMemFree(folder);  // also when the call failed, which may still give a buffer
    return path;
}

}  // namespace

SettingsLocations SettingsLocationsIn(const std::wstring& programPath, const std::wstring& applicationDataFolder) {
    const std::u16string_view program = AsU16(programPath);
    const std::u16string datPath = utf16::ChangeExtensionToDat(program);
    SettingsLocations locations{std::wstring(AsWide(datPath)), {}};
    if (applicationDataFolder.empty() || programPath.empty()) return locations;
    const std::u16string_view name = std::u16string_view(datPath).substr(utf16::FolderPart(datPath).size());
    locations.applicationData = applicationDataFolder;
    if (!utf16::EndsWithSeparator(AsU16(applicationDataFolder))) locations.applicationData += L'\\';
    locations.applicationData.append(kApplicationDataSubfolder).append(1, L'\\').append(AsWide(name));
    return locations;
}

SettingsLocations SettingsLocationsFor(const std::wstring& programPath) {
    return SettingsLocationsIn(programPath, RoamingApplicationDataFolder());
}

std::wstring SettingsFileToRead(const SettingsLocations& locations) {
    const std::optional<FoundFile> beside = FileAt(locations.besideProgram);
    if (beside && beside->readOnly) return locations.besideProgram;
    const std::optional<FoundFile> other = FileAt(locations.applicationData);
    if (!other) return locations.besideProgram;
    if (!beside || CompareFileTime(&other->written, &beside->written) > 0) return locations.applicationData;
    return locations.besideProgram;
}

std::optional<std::string> ReadSettingsAtStart(const SettingsLocations& locations) {
    try {
        return ReadSettingsFile(SettingsFileToRead(locations));
    } catch (...) {
        return std::nullopt;
    }
}

SettingsSaved SaveSettingsAtClose(const SettingsLocations& locations, std::string_view bytes,
                                  const SettingsWriter& write) {
    try {
        if (locations.besideProgram.empty()) return SettingsSaved::kNowhere;
        // A file marked read-only is a fixed set of settings: it is never written, and no
        // second file may come to outdate it. The system would call it a lack of access too.
        const std::optional<FoundFile> beside = FileAt(locations.besideProgram);
        if (beside && beside->readOnly) return SettingsSaved::kNowhere;
        const SettingsWrite first = write(locations.besideProgram, bytes);
        if (first) return SettingsSaved::kBesideProgram;
        if (!IsRefusedAccess(first.error) || locations.applicationData.empty()) return SettingsSaved::kNowhere;
        if (!MakeFolderFor(locations.applicationData)) return SettingsSaved::kNowhere;
        return write(locations.applicationData, bytes) ? SettingsSaved::kApplicationData : SettingsSaved::kNowhere;
    } catch (...) {
        return SettingsSaved::kNowhere;
    }
}
