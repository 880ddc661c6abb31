#pragma once
// The filter box as a user types in it, in the search benchmark's window: each key posted
// to the box as a character, timed until the count beside the box and the rows in view of
// the list are those of the new text and the list has painted them.

#include <cstddef>
#include <string>
#include <vector>

class MainWindow;
namespace winui {
class Application;
}

struct FilterKey {
    enum class Kind { kNewText, kNarrows, kClear };
    std::wstring text;  // the box's text after the key
    Kind kind = Kind::kNewText;
    double milliseconds = 0;
    double windowMilliseconds = 0;  // of those, the window's thread busy: the rest it waited for the match
    std::size_t shown = 0;
    bool reached = false;  // shown within the bound
};

const char* KindName(FilterKey::Kind kind);

struct FilterTyping {
    std::vector<FilterKey> keys;
    std::size_t lines = 0;
    double longestWaitMilliseconds = 0;  // a message sent to the window while typing
    double longestPassMilliseconds = 0;  // the window's thread busy with what woke it
    std::size_t peakPrivateBytes = 0;    // while typing
    // The most the filter keeps beside the lines at once: its matcher's two lists, the
    // adapter's rows, and the hand-over of the matches with its map of old rows to new.
    std::size_t keptBytes = 0;
};

// Types each text into the filter box of `window`, whose search has ended, one character
// at a time, then takes its last character back and empties the box; a pause after each
// key as a typist's. The expected counts are worked out before the typing starts.
FilterTyping TypeFiltersAfterSearch(MainWindow& window, winui::Application& application,
                                    const std::vector<std::wstring>& texts);

struct FilterDuringSearch {
    std::vector<FilterKey> keys;
    double searchSeconds = 0;
    std::size_t lines = 0;
    double longestPassMilliseconds = 0;
    bool finished = false;        // the finishing text came
    bool finalCountRight = false; // and the count beside the box was then the text's
    std::wstring finalCount;
};

// Starts a search of `folder` and, once `afterLines` lines have come, types `text` one
// character at a time while more come; then waits for the search's end.
FilterDuringSearch TypeFilterDuringSearch(MainWindow& window, winui::Application& application,
                                          const std::wstring& folder, const std::wstring& text,
                                          std::size_t afterLines);
