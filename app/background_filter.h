#pragma once
// The filter box's matching, on a thread of its own: the window's thread hands it the text,
// the list's count and the list's clears, and is handed back the lines that hold the text
// and, a moment later, the width of the widest of them. The window never waits for a match:
// a new text or a clear stops the one under way within a few thousand lines.
//
// Lines are named by the order they were added to the result list, which a sort does not
// change; the window puts them where the list shows them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hand_over_lock.h"
#include "platform/thread_starter.h"
#include "platform/work_crew.h"
#include "results/line_filter.h"
#include "results/result_list.h"
#include "text/line_width.h"
#include "winui/thread_tasks.h"

class BackgroundFilter {
public:
    // The lines added to the list that hold the text, in the order added, of the first
    // `wholeCount`: `appended` when they are those handed last with more after them (the
    // list grew). After a new text or a clear they come with the width of the widest of
    // them (-1 for appended lines, which the list measures as they show), so that the list
    // takes its new count and its new width in one step. For an empty text only the widest
    // of every line is handed.
    struct Handed {
        std::function<void(std::vector<std::uint32_t> added, std::size_t wholeCount, bool appended, int widest)> matched;
        std::function<void(int widest)> widest;
    };

    // `start` starts the filter's thread and its crew's. Given no thread, the filter matches
    // on the window's thread within SetText, LinesAdded and ListClearing.
    BackgroundFilter(const ResultList& results, Handed handed, const ThreadStarter& start = StartThread);
    ~BackgroundFilter();
    BackgroundFilter(const BackgroundFilter&) = delete;
    BackgroundFilter& operator=(const BackgroundFilter&) = delete;

    // A new text; empty shows every line, of which only the widest is handed back.
    // `shownCount` is the list's count as the window shows it; `widths` are the list's font's.
    void SetText(FilterText text, std::size_t shownCount, const cp932::LineWidth& widths);
    bool Active() const { return !text_.Empty(); }
    // The list holds `count` lines now (its published count).
    void LinesAdded(std::size_t count);
    // Before the list is cleared: returns once the matching reads none of its lines.
    void ListClearing();

    // The most threads that help the filter's own with a match.
    static constexpr std::size_t kMostHelpers = 3;

private:
    void Run();
    // Without a thread of its own, the filter matches on the thread that brings the news.
    void MatchHereWithoutThread();
    // A new text, a clear or lines not matched yet (under mutex_).
    bool HasNews() const;
    // Takes the news in under `lock` and matches with it let go.
    void MatchNews(HandOverCondition::Lock& lock);
    void Match(std::size_t count, unsigned generation, bool fresh, bool everyLine, const cp932::LineWidth& widths);
    // The width of the widest line shown, or none when a newer text or a clear stopped it.
    std::optional<int> WidestShown(const cp932::LineWidth& widths);

    const ResultList& results_;
    Handed handed_;
    winui::ThreadTasks tasks_;
    FilterText text_;  // the window's thread's own copy

    HandOverMutex mutex_;
    HandOverCondition changed_;
    // Under mutex_:
    FilterText pendingText_;
    bool textChanged_ = false;
    bool cleared_ = false;
    std::size_t count_ = 0;
    std::size_t matchedCount_ = 0;
    cp932::LineWidth widths_;
    unsigned generation_ = 0;  // of the text and the list's clears; news of an older one is dropped
    bool reading_ = false;     // the worker reads the list's lines
    bool end_ = false;

    std::atomic<bool> stop_{false};
    // The worker's:
    LineFilter filter_;
    // Threads that take shares of a match, on a machine with processors to spare: the
    // window's thread waits for the match's end anyway, and the search's threads have ended
    // or wait on the disk most of the time.
    WorkCrew crew_;
    // Each line's width in measuredWith_ plus one, by the order added; 0 while unmeasured.
    // A proportional font costs a look at every byte: measured once, a narrowing's widest
    // takes a look-up a line.
    std::vector<std::uint32_t> widthPlusOne_;
    cp932::LineWidth measuredWith_;
    bool fresh_ = false;  // nothing handed since the last new text (or clear, with a text)
    std::thread thread_;  // none when the machine had no thread to give
};
