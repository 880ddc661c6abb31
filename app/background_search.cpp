/*
 * Runs the search on its own thread and hands the window, through posted tasks, status texts, news
 * of new lines and at the end the sorted order or the error. Start raises the generation, and
 * every posted task checks it with Current, so news from an older or ended search is dropped. The
 * search thread's StopRequested, ShowStatus and LinesAdded all go through WakeWindow, which keeps
 * at most one wake-up in flight. End, or the window's Ended, joins the thread.
 */
#include "app/background_search.h"

#include <utility>

namespace {

// Thrown by the sort's step when the search is to end without it.
struct SortAbandoned {};

}  // namespace

BackgroundSearch::BackgroundSearch(ResultList& results, SearchThreadSystem& system,
                                   std::shared_ptr<ReaderFileSystem> files, Handlers handlers)
    : results_(results), run_(*this, system, std::move(files), results), handlers_(std::move(handlers)) {}

BackgroundSearch::~BackgroundSearch() { End(); }

void BackgroundSearch::Start(FolderBoxTexts boxes) {
    if (running_) return;
    stop_.store(kGoOn);
    news_.store(false);
    wakeSent_.store(false);
    {
        std::lock_guard lock(statusMutex_);
        status_.reset();
    }
    // The thread keeps this generation by value, so tasks of an earlier search find generation_
    // moved on.
    ++generation_;
    thread_ = std::thread(
        [this, boxes = std::move(boxes), generation = generation_]() mutable { Search(std::move(boxes), generation); });
    running_ = true;
}

void BackgroundSearch::End() {
    stop_.store(kEnd);
    Ended();
}

void BackgroundSearch::Ended() {
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

void BackgroundSearch::Search(FolderBoxTexts boxes, unsigned generation) {
    searchGeneration_ = generation;
    const winui::ThreadTasks::Sender window = tasks_.MakeSender();
    try {
        run_.Walk(boxes);
        // The step throws only on End, so a closing window never waits for the sort; after Stop
        // (Esc) the sort still runs.
        ResultList::Order order = results_.SortedOrder([this] {
            if (stop_.load(std::memory_order_relaxed) == kEnd) throw SortAbandoned{};
        });
        // An End that came after the sort's last step: nothing is posted.
        if (stop_.load() == kEnd) return;
        window.Post([this, generation, order = std::make_shared<ResultList::Order>(std::move(order))] {
            if (Current(generation)) handlers_.finished(std::move(*order));
        });
    } catch (const SortAbandoned&) {
        // The window is going: nobody waits for the order.
    } catch (...) {
        window.Post([this, generation, error = std::current_exception()] {
            if (Current(generation)) handlers_.failed(error);
        });
    }
}

bool BackgroundSearch::StopRequested() {
    const int stop = stop_.load(std::memory_order_relaxed);
    // Each check lets waiting news wake the window once kProgressEvery has passed.
    if (stop == kGoOn) WakeWindow(false);
    return stop != kGoOn;
}

void BackgroundSearch::ShowStatus(std::string_view text, StatusPaint paint) {
    {
        std::lock_guard lock(statusMutex_);
        status_.emplace(text);
    }
    news_.store(true, std::memory_order_relaxed);
    WakeWindow(paint == StatusPaint::kRepaintAtOnce);
}

void BackgroundSearch::LinesAdded(std::size_t count) {
    news_.store(true, std::memory_order_relaxed);
    // Urgent while the count is within linesAtOnce_: with 20 lines in view, the first 20 wake the
    // window at once.
    WakeWindow(count <= linesAtOnce_.load(std::memory_order_relaxed));
}

void BackgroundSearch::WakeWindow(bool urgent) {
    // While a wake-up is pending, news waits until the window looks.
    if (!news_.load(std::memory_order_relaxed) || wakeSent_.load(std::memory_order_relaxed)) return;
    const Clock::time_point now = Clock::now();
    if (!urgent && now - lastWake_ < kProgressEvery) return;
    lastWake_ = now;
    wakeSent_.store(true, std::memory_order_relaxed);
    tasks_.MakeSender().Post([this, generation = searchGeneration_] {
        if (!Current(generation)) return;
        // Cleared before the window looks: news that comes while it shows goes with the next wake-up.
        wakeSent_.store(false, std::memory_order_relaxed);
        news_.store(false, std::memory_order_relaxed);
        handlers_.progress();
    });
}

std::optional<std::string> BackgroundSearch::TakeStatus() {
    std::lock_guard lock(statusMutex_);
    // A newer status replaces one that was never shown.
    return std::exchange(status_, std::nullopt);
}
