#pragma once
// Where the settings are read at a start and kept at a close. The file beside the program
// comes first. Where the user may not write there (Program Files, a read-only share), a
// second file in the user's own application-data folder keeps them instead, so that a
// copy of the program in such a folder no longer forgets its folders at every start.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_file_win.h"

struct SettingsLocations {
    // The program's path with ".dat"; empty when there is nothing to read or write.
    std::wstring besideProgram;
    // <application data>\Quillmere\<the program's name>.dat; empty when that folder is unknown.
    std::wstring applicationData;
};

// The two places for the program at `programPath`, with `applicationDataFolder` (ending in
// "\" or not) as the user's application-data folder.
SettingsLocations SettingsLocationsIn(const std::wstring& programPath, const std::wstring& applicationDataFolder);
// The same with the user's roaming application-data folder as the system knows it.
SettingsLocations SettingsLocationsFor(const std::wstring& programPath);

// The file a start reads: the one beside the program when it is marked read-only (a fixed
// set of settings); otherwise the newer of the two when both are there (the one beside the
// program when they are as new), or the one that is there.
std::wstring SettingsFileToRead(const SettingsLocations& locations);
// That file's bytes, as ReadSettingsFile gives them.
std::optional<std::string> ReadSettingsAtStart(const SettingsLocations& locations);

// Writes a settings file; WriteSettingsFile, or a stand-in for it in a test.
using SettingsWriter = std::function<SettingsWrite(const std::wstring& path, std::string_view bytes)>;

enum class SettingsSaved { kBesideProgram, kApplicationData, kNowhere };

// Writes the bytes beside the program. Only when the system refuses that for lack of
// access or a read-only medium, and the file there is not marked read-only, they go to the
// application-data file instead, its folder made when it is missing. Never throws.
SettingsSaved SaveSettingsAtClose(const SettingsLocations& locations, std::string_view bytes,
                                  const SettingsWriter& write = WriteSettingsFile);
