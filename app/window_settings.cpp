#include "app/window_settings.h"

#include <optional>

#include "settings/folder_lines_win.h"
#include "settings/settings_format.h"
#include "winui/monitors.h"

void WindowSettings::Load(const std::wstring& programPath, winui::Form& window, Boxes& boxes) {
    try {
        locations_ = places_.locationsOf(programPath);
        std::optional<std::string> bytes = ReadSettingsAtStart(locations_);
        if (!bytes) return;
        StoredSettings settings = ParseSettings(*bytes);
        window.SetBoundsOnTheirMonitor(
            winui::BoundsOnScreens({settings.left, settings.top, settings.width, settings.height}));
        loadedFolderLines_ = settings.folders;
        for (std::size_t box = 0; box < boxes.size(); ++box) boxes[box].SetWideText(BoxTextForLine(settings.folders[box]));
    } catch (...) {
        // A settings file that cannot be read leaves what was set so far.
    }
}

void WindowSettings::Save(const winui::Form& window, const Boxes& boxes) {
    if (locations_.besideProgram.empty()) return;
    try {
        const winui::Bounds bounds = winui::DesignedBounds(window.GetBounds(), window.Dpi());
        StoredSettings settings{bounds.left, bounds.top, bounds.width, bounds.height, {}};
        std::array<std::wstring, kFolderBoxCount> boxTexts;
        for (std::size_t box = 0; box < boxes.size(); ++box) boxTexts[box] = boxes[box].WideText();
        settings.folders = FolderLinesFor(boxTexts, loadedFolderLines_, kFolderLookupWait, lookups_);
        SaveSettingsAtClose(locations_, FormatSettings(settings), places_.write);
    } catch (...) {
        // The window closes whatever happens to the file.
    }
}
