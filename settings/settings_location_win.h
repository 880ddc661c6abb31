#pragma once
// Where the settings are read at a start and kept at a close. The file beside the program
// comes first. Where the user may not write there (Program Files, a read-only share), a
// second file in the user's own application-data folder keeps them instead, so that a
// copy of the program in such a folder no longer forgets its folders at every start. That
// file belongs to the one copy in that folder: another copy of the same name elsewhere
// keeps its own (settings/program_folder_key.h).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_file_win.h"

struct SettingsLocations {
    // The program's path with ".dat"; empty when there is nothing to read or write.
    std::wstring besideProgram;
    // This copy's own file, <application data>\Quillmere\<key>\<the program's name>.dat, the
    // key made of `programFolder` by ProgramFolderKey; the rest are empty when the
    // application-data folder is unknown.
    std::wstring applicationData;
    // folder.txt beside it, which names the folder of the copy that the file belongs to.
    std::wstring folderNote;
    // The program's folder: its full long path, without a trailing backslash except at a
    // drive's root, in the letter case the system gave it.
    std::wstring programFolder;
    // <application data>\Quillmere\<the program's name>.dat, where earlier versions kept the
    // settings of every copy of that name: read by a copy that has none of its own yet,
    // never written.
    std::wstring sharedByEarlierVersions;
};

// The places for the program at `programPath`, with `applicationDataFolder` (ending in "\"
// or not) as the user's application-data folder. The program's folder is asked of the
// system for its full long form, so that a copy started by a short (8.3) or relative path,
// or in other letter case, is the same copy.
SettingsLocations SettingsLocationsIn(const std::wstring& programPath, const std::wstring& applicationDataFolder);
// The same with the user's roaming application-data folder as the system knows it.
SettingsLocations SettingsLocationsFor(const std::wstring& programPath);

// The file a start reads: the one beside the program when it is marked read-only (a fixed
// set of settings); otherwise, of the one beside the program and the copy's own file in
// application data, the newer when both are there (the one beside the program when they
// are as new), or the one that is there. The file in application data counts only where
// its folder.txt names the program's folder, compared as the system compares paths. A copy
// with neither reads the file that earlier versions shared, which stays as it is.
std::wstring SettingsFileToRead(const SettingsLocations& locations);
// That file's bytes, as ReadSettingsFile gives them.
std::optional<std::string> ReadSettingsAtStart(const SettingsLocations& locations);

// Writes a settings file; WriteSettingsFile, or a stand-in for it in a test.
using SettingsWriter = std::function<SettingsWrite(const std::wstring& path, std::string_view bytes)>;

enum class SettingsSaved { kBesideProgram, kApplicationData, kNowhere };

// Writes the bytes beside the program. Only when the system refuses that for lack of
// access or a read-only medium, and the file there is not marked read-only, they go to the
// copy's own file in application data instead, its folders made when they are missing and
// its folder.txt written first where it does not name the program's folder yet. Never throws.
SettingsSaved SaveSettingsAtClose(const SettingsLocations& locations, std::string_view bytes,
                                  const SettingsWriter& write = WriteSettingsFile);
