#include "app/background_filter.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <utility>

BackgroundFilter::BackgroundFilter(const ResultList& results, Handed handed, const ThreadStarter& start)
    : results_(results),
      handed_(std::move(handed)),
      crew_(WorkCrew::HelpersFor(std::thread::hardware_concurrency(), kMostHelpers), start) {
    // A machine short of threads refuses one: the filter then matches on the window's thread
    // as each news comes, and hands its lines back as ever. The window waits for each match
    // then, a fraction of a second on a quarter of a million lines, but the program runs.
    try {
        thread_ = start([this] { Run(); });
    } catch (const std::system_error&) {
    }
}

BackgroundFilter::~BackgroundFilter() {
    {
        std::lock_guard lock(mutex_);
        end_ = true;
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundFilter::SetText(FilterText text, std::size_t shownCount, const cp932::LineWidth& widths) {
    if (text == text_) return;
    text_ = text;
    {
        std::lock_guard lock(mutex_);
        count_ = std::max(count_, shownCount);
        pendingText_ = std::move(text);
        textChanged_ = true;
        widths_ = widths;
        ++generation_;
        stop_ = true;
    }
    changed_.notify_all();
    MatchHereWithoutThread();
}

void BackgroundFilter::LinesAdded(std::size_t count) {
    {
        std::lock_guard lock(mutex_);
        if (count <= count_) return;
        count_ = count;
    }
    changed_.notify_all();
    MatchHereWithoutThread();
}

void BackgroundFilter::ListClearing() {
    HandOverCondition::Lock lock(mutex_);
    cleared_ = true;
    count_ = 0;
    ++generation_;
    stop_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !reading_; });
    // Without a thread of its own the clear is taken in here, while the list is still whole:
    // the match that follows it reads none of its lines.
    if (!thread_.joinable()) MatchNews(lock);
}

void BackgroundFilter::Run() {
    HandOverCondition::Lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return end_ || HasNews(); });
        if (end_) return;
        MatchNews(lock);
    }
}

void BackgroundFilter::MatchHereWithoutThread() {
    if (thread_.joinable()) return;
    HandOverCondition::Lock lock(mutex_);
    if (HasNews()) MatchNews(lock);
}

bool BackgroundFilter::HasNews() const { return textChanged_ || cleared_ || count_ > matchedCount_; }

void BackgroundFilter::MatchNews(HandOverCondition::Lock& lock) {
    if (cleared_) {
        filter_.Clear();
        widthPlusOne_.clear();
        matchedCount_ = 0;
        cleared_ = false;
        // With no text the list measures its lines itself as they come.
        fresh_ = !pendingText_.Empty();
    }
    if (textChanged_) {
        filter_.SetText(pendingText_.text, pendingText_.typed);
        matchedCount_ = 0;
        textChanged_ = false;
        fresh_ = true;
    }
    // An empty text shows every line as the list grows: only a new one needs its widest.
    if (pendingText_.Empty() && !fresh_) {
        matchedCount_ = count_;
        return;
    }
    const std::size_t count = count_;
    const bool everyLine = pendingText_.Empty();
    const unsigned generation = generation_;
    const cp932::LineWidth widths = widths_;
    stop_ = false;
    reading_ = true;
    lock.unlock();
    Match(count, generation, std::exchange(fresh_, false), everyLine, widths);
    lock.lock();
    reading_ = false;
    changed_.notify_all();
}

void BackgroundFilter::Match(std::size_t count, unsigned generation, bool fresh, bool everyLine,
                             const cp932::LineWidth& widths) {
    const LineFilter::LineAt lineAt = [this](std::size_t index) { return results_.LineAdded(index); };
    const LineFilter::FileAt fileAt = [this](std::size_t index) { return results_.FileAdded(index); };
    if (!filter_.Update(count, lineAt, fileAt, stop_, &crew_)) {
        fresh_ = fresh_ || fresh;  // a newer text or a clear: it goes on from here
        return;
    }
    {
        std::lock_guard lock(mutex_);
        matchedCount_ = std::max(matchedCount_, count);
    }
    const winui::ThreadTasks::Sender window = tasks_.MakeSender();
    auto current = [this, generation] {
        std::lock_guard lock(mutex_);
        return generation == generation_;
    };
    // Measured before the lines are handed: on a fresh text the list's new count and new
    // width then redraw its scroll bars once, not twice.
    int widest = -1;
    if (fresh) {
        const std::optional<int> measured = WidestShown(widths);
        if (!measured) {
            fresh_ = true;
            return;
        }
        widest = *measured;
    }
    if (everyLine) {
        if (fresh) window.Post([this, current, widest] {
            if (current()) handed_.widest(widest);
        });
        return;
    }
    auto added = std::make_shared<std::vector<std::uint32_t>>(filter_.ShownCount());
    for (std::size_t index = 0; index < added->size(); ++index)
        (*added)[index] = static_cast<std::uint32_t>(filter_.ShownLine(index));
    // Posted with the lines they stand for: a task that comes after a newer text is dropped.
    window.Post([this, current, added, count, fresh, widest] {
        if (current()) handed_.matched(std::move(*added), count, !fresh, widest);
    });
}

std::optional<int> BackgroundFilter::WidestShown(const cp932::LineWidth& widths) {
    if (!(widths == measuredWith_)) {
        widthPlusOne_.clear();
        measuredWith_ = widths;
    }
    widthPlusOne_.resize(std::max(widthPlusOne_.size(), filter_.WholeCount()), 0);
    // Each share's widest on a cache line of its own: every thread writes its own a line.
    struct alignas(64) Widest {
        int pixels = 0;
    };
    std::vector<Widest> widest(crew_.Shares());
    // Each line is measured once for a font; a share writes only the widths of its own lines.
    const bool whole = crew_.ForEachIndex(filter_.ShownCount(), stop_, [&](std::size_t share, std::size_t index) {
        const std::size_t line = filter_.ShownLine(index);
        std::uint32_t& known = widthPlusOne_[line];
        if (known == 0) known = static_cast<std::uint32_t>(widths.Of(results_.LineAdded(line))) + 1;
        widest[share].pixels = std::max(widest[share].pixels, static_cast<int>(known - 1));
    });
    if (!whole) return std::nullopt;
    int most = 0;
    for (const Widest& share : widest) most = std::max(most, share.pixels);
    return most;
}
