#include "settings/settings_location_win.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/cp932_convert_win.h"
#include "platform/handles_win.h"
#include "platform/long_path.h"
#include "platform/long_path_win.h"
#include "settings/program_folder_key.h"
#include "text/utf16.h"

namespace {

constexpr std::wstring_view kApplicationDataSubfolder = L"Quillmere";
constexpr std::wstring_view kFolderNoteName = L"folder.txt";
// A path has at most 32,767 code units: its note, with the mark and the line end, fits.
constexpr DWORD kLargestNote = 2 * (32767 + 3);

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

std::wstring FolderOf(const std::wstring& path) {
    return std::wstring(AsWide(utf16::LessTrailingBackslash(utf16::FolderPart(AsU16(path)))));
}

bool MakeFolder(const std::wstring& folder) {
    return CreateDirectoryW(FileSystemPath(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The application-data folder is there (the system makes it for each user); ours inside it,
// and the copy's inside ours, are made at the first save that needs them.
bool MakeFoldersFor(const std::wstring& path) {
    const std::wstring copysFolder = FolderOf(path);
    return MakeFolder(FolderOf(copysFolder)) && MakeFolder(copysFolder);
}

// The folder the program stands in, in one form whatever path it was started by: full (no
// relative part, no extended-length prefix) and long (no 8.3 names), as the system names it.
// A folder the system cannot look up stays as the path gave it.
std::wstring ProgramFolderOf(const std::wstring& programPath) {
    std::wstring folder(AsWide(WithoutExtendedPrefix(utf16::FolderPart(AsU16(programPath)))));
    if (std::optional<std::wstring> full = FullPathName(folder)) folder = std::move(*full);
    if (std::optional<std::wstring> longForm = LongPathName(folder)) folder = std::move(*longForm);
    return std::wstring(AsWide(utf16::LessTrailingBackslash(AsU16(folder))));
}

// Letter case as the file system ignores it. LCMapStringEx upper-cases by the file
// system's rules unless asked for linguistic ones (LCMAP_LINGUISTIC_CASING), one code unit
// to one, and the invariant locale keeps every language's own rules out, so that a folder's
// key never moves with the user's language. CharUpperBuffW names no table that it follows.
std::u16string ComparedForm(const std::wstring& folder) {
    if (folder.empty()) return {};
    const int length = static_cast<int>(folder.size());
    std::wstring upper(folder.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, folder.c_str(), length, upper.data(), length, nullptr,
                      nullptr, 0) != length)
        return std::u16string(AsU16(folder));
    return std::u16string(AsU16(upper));
}

// folder.txt's bytes; nothing when there is none, or it is larger than any note.
std::optional<std::string> ReadNote(const std::wstring& path) {
    KernelHandle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return std::nullopt;
    std::string bytes(kLargestNote + 1, '\0');
    DWORD held = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.data() + held, kLargestNote + 1 - held, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        held += got;
        if (held > kLargestNote) return std::nullopt;
    }
    bytes.resize(held);
    return bytes;
}

// Whether the copy's file in application data is this copy's: its folder.txt names the
// program's folder, in any letter case, with a trailing backslash or without.
bool NoteNamesProgramFolder(const SettingsLocations& locations) {
    if (locations.folderNote.empty()) return false;
    const std::optional<std::string> note = ReadNote(locations.folderNote);
    if (!note) return false;
    const std::optional<std::u16string> named = FolderInNote(*note);
    if (!named) return false;
    const std::wstring folder(AsWide(utf16::LessTrailingBackslash(*named)));
    return ComparedForm(folder) == ComparedForm(locations.programFolder);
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
    SettingsLocations locations{std::wstring(AsWide(datPath)), {}, {}, {}, {}};
    if (applicationDataFolder.empty() || programPath.empty()) return locations;
    const std::wstring name(AsWide(std::u16string_view(datPath).substr(utf16::FolderPart(datPath).size())));
    std::wstring ours = applicationDataFolder;
    if (!utf16::EndsWithSeparator(AsU16(applicationDataFolder))) ours += L'\\';
    ours.append(kApplicationDataSubfolder).append(1, L'\\');
    locations.sharedByEarlierVersions = ours + name;
    locations.programFolder = ProgramFolderOf(programPath);
    const std::wstring copysFolder =
        ours + std::wstring(AsWide(ProgramFolderKey(ComparedForm(locations.programFolder)))) + L'\\';
    locations.applicationData = copysFolder + name;
    locations.folderNote = copysFolder + std::wstring(kFolderNoteName);
    return locations;
}

SettingsLocations SettingsLocationsFor(const std::wstring& programPath) {
    return SettingsLocationsIn(programPath, RoamingApplicationDataFolder());
}

std::wstring SettingsFileToRead(const SettingsLocations& locations) {
    const std::optional<FoundFile> beside = FileAt(locations.besideProgram);
    if (beside && beside->readOnly) return locations.besideProgram;
    const std::optional<FoundFile> own =
        NoteNamesProgramFolder(locations) ? FileAt(locations.applicationData) : std::nullopt;
    if (own && (!beside || CompareFileTime(&own->written, &beside->written) > 0)) return locations.applicationData;
    if (own || beside) return locations.besideProgram;
    // The shared file was this copy's or another's: taken once, as the best there is, and
    // left for the copies of earlier versions that still read and write it.
    if (FileAt(locations.sharedByEarlierVersions)) return locations.sharedByEarlierVersions;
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
        if (!MakeFoldersFor(locations.applicationData)) return SettingsSaved::kNowhere;
        // The note first: settings that no note names as this copy's would never be read.
        if (!NoteNamesProgramFolder(locations) &&
            !write(locations.folderNote, FolderNoteBytes(AsU16(locations.programFolder))))
            return SettingsSaved::kNowhere;
        return write(locations.applicationData, bytes) ? SettingsSaved::kApplicationData : SettingsSaved::kNowhere;
    } catch (...) {
        return SettingsSaved::kNowhere;
    }
}
