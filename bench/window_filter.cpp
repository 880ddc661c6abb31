/*
 * Times keys typed into the main window's filter box. Each key goes to the box, then messages are
 * passed until a predicate finds that the count beside the box, the list's row count and the rows
 * in view agree with the new text. TimeKey records the wall time and how much of it the window's
 * thread was busy, from MessagePasses.busy. After a search, the expected counts come from a
 * LineFilter of this file's own, fed the same lines beforehand. During a search the count is
 * instead checked against bounds drawn from the count text read at the key.
 */
#include "bench/window_filter.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include "app/main_window.h"
#include "bench/message_wait.h"
#include "platform/cp932_convert_win.h"
#include "platform/work_crew.h"
#include "probes/responsiveness.h"
#include "remote_window.h"
#include "results/line_filter.h"
#include "search/search_texts.h"
#include "text/folded_search.h"
#include "winui/application.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A key that shows nothing within this long is reported as not reached.
constexpr auto kKeyBound = 5000ms;
// A typist's pause between keys; the widest line, measured after the matches show, comes in it.
constexpr auto kBetweenKeys = 150ms;

// Passed as the stop flag to Update so each reference filtering always runs to its end.
const std::atomic<bool> kNeverStop{false};

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

std::wstring ItemText(HWND list, std::size_t row) {
    // LVM_GETITEMTEXTW returns the characters copied into the buffer, so the string is cut to that
    // length.
    std::wstring text(4096, L'\0');
    LVITEMW item{};
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto length = SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::size_t ItemCount(HWND list) { return static_cast<std::size_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring Text(HWND window) {
    // One more than the text's length leaves room for the terminator; GetWindowTextW returns the
    // length without it, so the resize drops it.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring CountText(std::size_t shown, std::size_t whole) { return WidenCp932(ShownOfWhole(shown, whole)); }

// "1,234 / 245,000" as its two numbers.
bool ReadCount(const std::wstring& text, std::size_t& shown, std::size_t& whole) {
    // Digits build up in shown until a slash, then in whole; commas, spaces and other characters
    // are skipped, so "12 / 3" gives 12 and 3. Without a slash the result is false.
    std::size_t* number = &shown;
    shown = whole = 0;
    bool slash = false;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') *number = *number * 10 + static_cast<std::size_t>(c - L'0');
        else if (c == L'/') number = &whole, slash = true;
    }
    return slash;
}

// The list has painted, and every row in view holds the text.
bool RowsInViewHold(HWND list, const FoldedSearch& search, std::size_t count) {
    // A nonzero update rectangle means part of the list still waits to paint, so its rows may not
    // be on screen yet.
    if (GetUpdateRect(list, nullptr, FALSE)) return false;
    const auto top = static_cast<std::size_t>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    const auto perPage = static_cast<std::size_t>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    // One row past a page takes in the partly shown row at the bottom; the min keeps the loop
    // within the list.
    for (std::size_t row = top; row < std::min(count, top + perPage + 1); ++row)
        if (!search.FoundIn(NarrowToCp932(ItemText(list, row)))) return false;
    return true;
}

// Empty text after the key is a clearing. A key is a narrowing only if there was text before and
// the new search Narrows the old one. Anything else, the first character into an empty box
// included, is new text.
FilterKey::Kind KindOf(const std::string& before, const std::string& after) {
    if (after.empty()) return FilterKey::Kind::kClear;
    if (!before.empty() && FoldedSearch(after).Narrows(FoldedSearch(before))) return FilterKey::Kind::kNarrows;
    return FilterKey::Kind::kNewText;
}

// A key: the box's text after it, how it is pressed.
struct Press {
    std::wstring text;
    wchar_t character = 0;  // 0: the box is emptied
};

// Each text typed on one character at a time, then its last taken back, then the box emptied.
std::vector<Press> Presses(const std::vector<std::wstring>& texts) {
    // For the texts "ab" and "x": "a", "ab", "a" by backspace, "", then "x" and "". A
    // one-character text takes back nothing, since that would equal emptying.
    std::vector<Press> presses;
    for (const std::wstring& text : texts) {
        for (std::size_t length = 1; length <= text.size(); ++length) presses.push_back({text.substr(0, length), text[length - 1]});
        if (text.size() > 1) presses.push_back({text.substr(0, text.size() - 1), L'\b'});
        presses.push_back({L"", 0});
    }
    return presses;
}

void PressKey(HWND box, const Press& press) {
    // The character is posted as WM_CHAR with a repeat count of 1 and reaches the box through the
    // queue as typing does; '\b' makes the box drop its last character. Emptying uses
    // SetWindowTextW instead.
    if (press.character) PostMessageW(box, WM_CHAR, press.character, 1);
    else SetWindowTextW(box, L"");
}

FilterKey TimeKey(winui::Application& application, HWND box, const Press& press, FilterKey::Kind kind,
                  const std::function<bool()>& shown, MessagePasses& passes) {
    FilterKey key;
    key.text = press.text;
    key.kind = kind;
    // The busy time is read before the press, and its growth over the wait is the window thread's
    // share of this key.
    const Clock::duration busyBefore = passes.busy;
    const Clock::time_point start = Clock::now();
    PressKey(box, press);
    // reached is false when the predicate did not hold within kKeyBound; milliseconds then covers
    // the whole bound.
    key.reached = PassMessagesUntil(application, shown, std::chrono::duration_cast<std::chrono::milliseconds>(kKeyBound),
                                    &passes);
    key.milliseconds = Milliseconds(Clock::now() - start);
    key.windowMilliseconds = Milliseconds(passes.busy - busyBefore);
    return key;
}

void Pause(winui::Application& application, MessagePasses& passes) {
    // The predicate never holds, so messages are passed for the whole pause, and their busy time
    // still goes into passes.
    PassMessagesUntil(application, [] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(kBetweenKeys),
                      &passes);
}

}  // namespace

const char* KindName(FilterKey::Kind kind) {
    switch (kind) {
    case FilterKey::Kind::kNewText: return "new text";
    case FilterKey::Kind::kNarrows: return "narrows";
    case FilterKey::Kind::kClear: return "clear";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

FilterTyping TypeFiltersAfterSearch(MainWindow& window, winui::Application& application,
                                    const std::vector<std::wstring>& texts) {
    const remote::MainWindowControls controls = remote::FindMainWindowControls(window.Handle());
    const HWND list = window.ResultLines().Handle();
    const ResultList& results = window.Results();
    const LineFilter::LineAt lineAt = [&results](std::size_t index) { return results.LineAdded(index); };
    const std::vector<Press> presses = Presses(texts);

    FilterTyping typing;
    // Every line of the ended search is filtered by each press.
    typing.lines = results.Count();
    // Each key's count, from a filter of our own fed as the window's is, before any key:
    // while the keys are timed the window's thread does nothing else.
    std::vector<std::size_t> expected;
    {
        LineFilter reference;
        // The crew is sized by HelpersFor from the hardware's thread count and
        // BackgroundFilter::kMostHelpers.
        WorkCrew crew(WorkCrew::HelpersFor(std::thread::hardware_concurrency(), BackgroundFilter::kMostHelpers));
        std::size_t shownBefore = typing.lines;
        // Beside the matcher: each line's width, and a hand-over's matches with their map.
        const std::size_t widths = 4 * typing.lines;
        for (const Press& press : presses) {
            reference.SetText(NarrowToCp932(press.text));
            reference.Update(typing.lines, lineAt, kNeverStop, &crew);
            const std::size_t shown = reference.ShownCount();
            expected.push_back(shown);
            // With 1000 shown now, 2000 before and 8000 lines: 4 * (3000 + 4000) + 1000 = 29000
            // bytes.
            const std::size_t handOver = 4 * (3 * shown + 2 * shownBefore) + typing.lines / 8;
            // keptBytes keeps the largest total over all presses.
            typing.keptBytes = std::max(typing.keptBytes, reference.KeptBytes() + widths + handOver);
            shownBefore = shown;
        }
    }

    MessagePasses passes;
    ResponsivenessWatch watch(window.Handle(), 0ms);
    std::string before;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const std::string after = NarrowToCp932(presses[i].text);
        const FoldedSearch search(after);
        // The count text is built as the window builds it, so an exact string match is possible.
        const std::wstring count = CountText(expected[i], typing.lines);
        // All three must hold: the count text, the list's row count, and the painted rows in view
        // containing the text.
        auto shown = [&] {
            return Text(controls.filterCount) == count && ItemCount(list) == expected[i] &&
                   RowsInViewHold(list, search, expected[i]);
        };
        FilterKey key = TimeKey(application, controls.filterBox, presses[i], KindOf(before, after), shown, passes);
        key.shown = expected[i];
        typing.keys.push_back(std::move(key));
        // The next key's kind is judged against this key's text.
        before = after;
        Pause(application, passes);
    }
    watch.Stop();
    typing.longestWaitMilliseconds = static_cast<double>(watch.LongestWait().count()) / 1000.0;
    typing.longestPassMilliseconds = Milliseconds(passes.longest);
    typing.peakPrivateBytes = watch.PeakPrivateBytes();
    return typing;
}

FilterDuringSearch TypeFilterDuringSearch(MainWindow& window, winui::Application& application,
                                          const std::wstring& folder, const std::wstring& text,
                                          std::size_t afterLines) {
    const remote::MainWindowControls controls = remote::FindMainWindowControls(window.Handle());
    const HWND list = window.ResultLines().Handle();
    const ResultList& results = window.Results();
    const LineFilter::LineAt lineAt = [&results](std::size_t index) { return results.LineAdded(index); };
    // The box is emptied and the folder set before the search, and the messages are processed so
    // the window has taken both.
    SetWindowTextW(controls.filterBox, L"");
    window.FolderBox(1).SetWideText(folder);
    application.ProcessMessages();

    FilterDuringSearch during;
    MessagePasses passes;
    const Clock::time_point start = Clock::now();
    window.StartSearch();
    // Waits, for at most ten minutes, until afterLines lines have come or the search has already
    // ended.
    PassMessagesUntil(application, [&] { return results.Count() >= afterLines || !window.Searching(); }, 10min, &passes);

    // While lines come, the count beside the box is that of the first `whole` lines added
    // for some `whole` since the key: at least what the text found among the lines there
    // were at the key, at most what it finds among those the count names. The list takes
    // its new count at most a few times a second then, so it may show fewer rows.
    LineFilter reference;
    std::string before;
    for (std::size_t length = 1; length <= text.size(); ++length) {
        const Press press{text.substr(0, length), text[length - 1]};
        const std::string after = NarrowToCp932(press.text);
        const FoldedSearch search(after);
        // The lines the window had been handed at the key, as the count names them.
        std::size_t shownAtKey = 0, wholeAtKey = 0;
        // If the count text has no slash, both numbers stay 0, since ReadCount zeroes them first.
        ReadCount(Text(controls.filterCount), shownAtKey, wholeAtKey);
        reference.SetText(after);
        // Filtering the lines handed over at the key gives the fewest matches the count may show.
        reference.Update(wholeAtKey, lineAt, kNeverStop);
        const std::size_t least = reference.ShownCount();
        auto shown = [&] {
            std::size_t shownCount = 0, whole = 0;
            // The box must show this key's text, or the count beside it may still belong to the
            // previous one.
            if (Text(controls.filterBox) != press.text) return false;
            // The count's whole must lie between the lines at the key and the lines there are now,
            // and its shown figure must not be below the least.
            if (!ReadCount(Text(controls.filterCount), shownCount, whole) || whole < wholeAtKey ||
                whole > results.Count() || shownCount < least)
                return false;
            // The list may lag behind the count, so it may show fewer rows but never more.
            if (ItemCount(list) > shownCount) return false;
            reference.Update(whole, lineAt, kNeverStop);
            // The reference, filtered over the count's own whole, gives the most the shown figure
            // may be.
            if (shownCount > reference.ShownCount()) return false;
            return RowsInViewHold(list, search, ItemCount(list));
        };
        FilterKey key = TimeKey(application, controls.filterBox, press, KindOf(before, after), shown, passes);
        std::size_t whole = 0;
        // Here the shown figure is what the count said after the wait, not a value worked out
        // beforehand.
        ReadCount(Text(controls.filterCount), key.shown, whole);
        during.keys.push_back(std::move(key));
        before = after;
        Pause(application, passes);
    }
    // After the last key, messages are passed for up to ten minutes until the search ends.
    PassMessagesUntil(application, [&] { return !window.Searching(); }, 10min, &passes);
    during.searchSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    during.longestPassMilliseconds = Milliseconds(passes.longest);
    during.finished = window.StatusLine().SimpleText() == kFinishedText;
    during.lines = results.Count();
    // The final expected count covers every line the search produced; finalCountRight is whether
    // the window shows it within five seconds.
    reference.Update(during.lines, lineAt, kNeverStop);
    const std::wstring count = CountText(reference.ShownCount(), during.lines);
    during.finalCountRight = PassMessagesUntil(application, [&] { return Text(controls.filterCount) == count; }, 5s);
    during.finalCount = Text(controls.filterCount);
    // Emptying the box and waiting for every line to be listed again leaves the window ready for
    // the next run.
    SetWindowTextW(controls.filterBox, L"");
    PassMessagesUntil(application, [&] { return ItemCount(list) == during.lines; }, 5s);
    return during;
}
