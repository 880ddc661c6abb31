#include "settings/settings_format.h"

#include "text/text_helpers.h"

namespace {

// Hands out the file's lines one by one; past the end of the file every line is empty.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    std::string Next() {
        const std::size_t end = rest_.find('\n');
        const std::string_view raw = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        // A CR never ends a line and never stays in it, wherever it stands.
        std::string line;
        line.reserve(raw.size());
        for (char c : raw)
            if (c != '\r') line += c;
        return line;
    }

private:
    std::string_view rest_;
};

// A box's text ends at its first NUL, so that is all of the line a box can take.
std::string AsBoxText(std::string line) {
    if (const std::size_t zero = line.find('\0'); zero != std::string::npos) line.resize(zero);
    return line;
}

}  // namespace

StoredSettings ParseSettings(std::string_view fileBytes) {
    LineReader lines(fileBytes);
    StoredSettings settings;
    settings.left = TextToInt(lines.Next());
    settings.top = TextToInt(lines.Next());
    settings.width = TextToInt(lines.Next());
    settings.height = TextToInt(lines.Next());
    for (std::string& folder : settings.folders) folder = AsBoxText(lines.Next());
    return settings;
}

std::string FormatSettings(const StoredSettings& settings) {
    std::string text;
    for (std::int32_t bound : {settings.left, settings.top, settings.width, settings.height})
        text += std::to_string(bound) + "\r\n";
    for (const std::string& folder : settings.folders) text += folder + "\r\n";
    return text;
}
