#include "properties.h"

#include "func/Func_.h"
#include "settings/settings_format.h"

namespace {

bool SameSettings(const StoredSettings& a, const StoredSettings& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height && a.folders == b.folders;
}

}  // namespace

std::string SettingsRoundTripFailure(std::string_view fileBytes) {
    StoredSettings read = ParseSettings(fileBytes);
    for (const std::string& folder : read.folders)
        if (folder.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return "a folder text holds a line break or a zero byte";
    std::string written = FormatSettings(read);
    StoredSettings readAgain = ParseSettings(written);
    if (!SameSettings(read, readAgain)) return "the written settings read back differently";
    if (FormatSettings(readAgain) != written) return "writing the settings again gives other bytes";
    return {};
}

std::string TextToIntFailure(std::string_view text) {
    const std::int32_t value = TextToInt(text);
    if (TextToInt(std::to_string(value)) != value) return "the value in decimal reads back differently";
    if (TextToInt(" " + std::string(text)) != value) return "a leading blank changes the value";
    if (text.find('\0') == std::string_view::npos && TextToInt(std::string(text) + " ") != 0)
        return "a trailing blank is accepted";
    return {};
}
