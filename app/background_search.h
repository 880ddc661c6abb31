#pragma once
// The search on a thread of its own, from the walk to the sorted order: the window's thread
// starts it, asks it to stop, and shows what it hands over. The search thread adds its
// lines to the result list, which the window reads meanwhile; it hands the window the
// latest status text and the news of new lines a few times a second (at once for the first
// lines, which land in view), and at its end the sorted order, which the window puts in
// place on its own thread.

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "text/folder_boxes.h"
#include "results/result_list.h"
#include "search/search_run.h"
#include "winui/thread_tasks.h"

class BackgroundSearch final : private SearchWindow {
public:
    // What the search hands the window; each runs on the window's thread.
    struct Handlers {
        std::function<void()> progress;                  // a status text or lines to show
        std::function<void(ResultList::Order)> finished;  // the walk ended, its lines' order
        std::function<void(std::exception_ptr)> failed;   // an error ended the search
    };

    // `system` serves the search's thread, `files` the reader threads. Made on the window's
    // thread, to which it hands what it finds.
    BackgroundSearch(ResultList& results, SearchThreadSystem& system, std::shared_ptr<ReaderFileSystem> files,
                     Handlers handlers);
    // Ends a running search without its sort, and waits for its thread: a wait for a reader
    // ends within one slice, and a reader stuck in a call is left to end by itself.
    ~BackgroundSearch() override;
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;

    // Starts a search of the boxes' folders into the result list, which the caller cleared.
    // Not while one runs.
    void Start(FolderBoxTexts boxes);
    // From Start until the window took the search's end (finished or failed), or End.
    bool Running() const { return running_; }
    // Esc: the walk ends where it is, and what it found is sorted and handed over.
    void Stop() { stop_.store(kStopWalk, std::memory_order_relaxed); }
    // A close or the end of the session: the search ends without its sort and hands over
    // nothing more; its thread is gone when the call returns.
    void End();
    // Called by the window once it took the search's end: the thread is joined.
    void Ended();

    // The newest status text not yet shown, taken.
    std::optional<std::string> TakeStatus();
    // The window left lines it was told of for later: the search wakes it again for them.
    void NoteLinesLeftForLater() { news_.store(true, std::memory_order_relaxed); }
    // Lines up to `count` are handed over at once: those that land in view.
    void SetLinesShownAtOnce(std::size_t count) { linesAtOnce_.store(count, std::memory_order_relaxed); }

    // The walk's settings and figures, between searches.
    SearchRun& Run() { return run_; }
    const SearchRun& Run() const { return run_; }

private:
    using Clock = std::chrono::steady_clock;
    // How often, at most, the search wakes the window for new lines and texts.
    static constexpr Clock::duration kProgressEvery = std::chrono::milliseconds(100);
    enum Stop : int { kGoOn, kStopWalk, kEnd };

    // The search thread's side.
    bool StopRequested() override;
    void ShowStatus(std::string_view text, StatusPaint paint) override;
    void LinesAdded(std::size_t count) override;
    void Search(FolderBoxTexts boxes, unsigned generation);
    // Whether news of search `generation` is still for the window.
    bool Current(unsigned generation) const { return running_ && generation == generation_; }
    // Wakes the window when something new waits for it and none is on its way, at once when
    // `urgent`, else at most every kProgressEvery.
    void WakeWindow(bool urgent);

    ResultList& results_;
    SearchRun run_;
    Handlers handlers_;
    winui::ThreadTasks tasks_;
    std::thread thread_;
    // The window thread's own. What a search hands over is for that search only: one that
    // an error or a close ended may still have news on its way when the next one starts.
    bool running_ = false;
    unsigned generation_ = 0;
    std::atomic<int> stop_{kGoOn};
    std::atomic<std::size_t> linesAtOnce_{0};

    std::mutex statusMutex_;
    std::optional<std::string> status_;  // with statusMutex_ held

    // What the search thread knows of its wake-ups.
    std::atomic<bool> news_{false};       // set with news, cleared when the window looks
    std::atomic<bool> wakeSent_{false};   // a wake-up is on its way and not yet handled
    Clock::time_point lastWake_{};
    unsigned searchGeneration_ = 0;       // the search thread's copy of generation_
};
