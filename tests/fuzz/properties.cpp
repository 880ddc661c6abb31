/*
 * Each check runs the code under test on the given bytes and returns the text of the first
 * property that fails, or an empty text when all hold. Settings go through parse, format, parse
 * and format again before their bounds are turned into window edges. A folder text with a line
 * break or a zero byte fails before anything is written.
 */
#include "properties.h"

#include "screen/window_edges.h"
#include "text/text_helpers.h"
#include "settings/settings_format.h"

namespace {

// Two settings count as the same when their four bounds and their folder list match.
bool SameSettings(const StoredSettings& a, const StoredSettings& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height && a.folders == b.folders;
}

bool IsCoordinate(std::int64_t value) { return value >= kLowestCoordinate && value <= kHighestCoordinate; }

// The window the bounds give: every edge a coordinate the system takes, and exactly the
// stored window wherever its edges are such coordinates.
std::string WindowEdgesFailure(const StoredSettings& settings) {
    WindowEdges edges = EdgesOfBounds(settings.left, settings.top, settings.width, settings.height);
    for (std::int32_t edge : {edges.left, edges.top, edges.right, edges.bottom})
        if (!IsCoordinate(edge)) return "a window edge lies outside the system's coordinates";
    if (edges.right < edges.left || edges.bottom < edges.top) return "a window edge lies before its opposite";
    // Summed in 64 bits, since left plus width can pass the 32-bit range that the stored fields
    // hold.
    const std::int64_t right = std::int64_t{settings.left} + settings.width;
    const std::int64_t bottom = std::int64_t{settings.top} + settings.height;
    const bool fits = IsCoordinate(settings.left) && IsCoordinate(settings.top) && IsCoordinate(right) &&
                      IsCoordinate(bottom) && settings.width >= 0 && settings.height >= 0;
    // Exact edges are asked for only when every stored edge is already a coordinate and the size
    // is not negative; other bounds need only give ordered edges within range.
    if (fits && (edges.left != settings.left || edges.top != settings.top || edges.right != right ||
                 edges.bottom != bottom))
        return "bounds that fit the system's coordinates were changed";
    if (SpanBetween(edges.left, edges.right) != edges.right - edges.left) return "a window's width is not its span";
    return {};
}

}  // namespace

std::string SettingsRoundTripFailure(std::string_view fileBytes) {
    StoredSettings read = ParseSettings(fileBytes);
    // The length 3 keeps the zero byte in the set; without it, the literal would end at that byte.
    for (const std::string& folder : read.folders)
        if (folder.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return "a folder text holds a line break or a zero byte";
    std::string written = FormatSettings(read);
    StoredSettings readAgain = ParseSettings(written);
    if (!SameSettings(read, readAgain)) return "the written settings read back differently";
    // Comparing bytes shows that one round of writing already gives the settings their final form.
    if (FormatSettings(readAgain) != written) return "writing the settings again gives other bytes";
    return WindowEdgesFailure(read);
}

std::string TextToIntFailure(std::string_view text) {
    const std::int32_t value = TextToInt(text);
    if (TextToInt(std::to_string(value)) != value) return "the value in decimal reads back differently";
    // Prepending a blank must leave the value as it was.
    if (TextToInt(" " + std::string(text)) != value) return "a leading blank changes the value";
    if (text.find('\0') == std::string_view::npos && TextToInt(std::string(text) + " ") != 0)
        return "a trailing blank is accepted";
    return {};
}
