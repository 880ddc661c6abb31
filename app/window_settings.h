#pragma once
// The window's place and size and the folder boxes' texts, kept in the settings file beside
// the program (or in the user's application data where the program's folder refuses the
// write): read at the window's first show, written at its close.

#include <array>
#include <functional>
#include <string>

#include "text/folder_boxes.h"
#include "settings/folder_line_win.h"
#include "settings/settings_location_win.h"
#include "winui/edit.h"
#include "winui/form.h"

// Where the settings of the program at a path are read and kept, and how they are written:
// the system's places and the real write, or stand-ins in a test.
struct SettingsPlaces {
    std::function<SettingsLocations(const std::wstring& programPath)> locationsOf = SettingsLocationsFor;
    SettingsWriter write = WriteSettingsFile;
};

class WindowSettings {
public:
    using Boxes = std::array<winui::Edit, kFolderBoxCount>;

    // `lookups` are the close's calls for the short and long forms of folders.
    WindowSettings(FolderLookups lookups, SettingsPlaces places)
        : places_(std::move(places)), lookups_(std::move(lookups)) {}

    // Puts the window where the settings file of the program at `programPath` kept it and
    // fills the boxes; a file that is missing or cannot be read leaves them as they are,
    // and nothing is said.
    void Load(const std::wstring& programPath, winui::Form& window, Boxes& boxes);
    // Writes the window's bounds and the boxes where Load's program keeps its settings;
    // nothing when Load never ran (the window was never shown). The window closes whatever
    // happens to the file.
    void Save(const winui::Form& window, const Boxes& boxes);

private:
    SettingsPlaces places_;
    SettingsLocations locations_;
    // The folder lines as the file held them at the load: a folder that has neither a code
    // page 932 name nor a short form is written back as it was read.
    std::array<std::string, kFolderBoxCount> loadedFolderLines_;
    FolderLookups lookups_;
};
