/*
 * Lets Run hand each helper thread a share of one job while the caller does share 0. Run publishes
 * the job and raises round_ under mutex_; each helper's Help sees the new round, runs its share
 * unlocked and counts working_ down, and the last one wakes Run. The destructor sets end_ so that
 * every helper leaves its loop before it is joined.
 */
#include "platform/work_crew.h"

#include <algorithm>
#include <mutex>
#include <system_error>

WorkCrew::WorkCrew(std::size_t helpers, const ThreadStarter& start) {
    helpers_.reserve(helpers);
    // A machine short of threads refuses one: the crew is then the helpers that started,
    // or the caller alone, since a job is cut into as many shares as there are threads.
    try {
        // Shares 1 to `helpers` go to the threads, and share 0 stays with the caller.
        for (std::size_t share = 1; share <= helpers; ++share)
            helpers_.push_back(start([this, share] { Help(share); }));
    } catch (const std::system_error&) {
    }
}

WorkCrew::~WorkCrew() {
    {
        std::lock_guard lock(mutex_);
        end_ = true;
    }
    changed_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

std::size_t WorkCrew::HelpersFor(unsigned processors, std::size_t most) {
    // With `most` 3, 8 processors give 3 helpers, 2 give 1, and 1 or 0 give none.
    return processors > 1 ? std::min<std::size_t>(processors - 1, most) : 0;
}

void WorkCrew::Run(const std::function<void(std::size_t share)>& job) {
    if (!helpers_.empty()) {
        std::lock_guard lock(mutex_);
        job_ = &job;
        // Set before the helpers wake, so that none counts down from the last round's value.
        working_ = helpers_.size();
        ++round_;
    }
    changed_.notify_all();
    job(0);
    if (helpers_.empty()) return;
    HandOverCondition::Lock lock(mutex_);
    changed_.wait(lock, [this] { return working_ == 0; });
    // Cleared only after every helper has finished, since each one reads *job_ just after it
    // wakes.
    job_ = nullptr;
}

bool WorkCrew::ForEachIndex(std::size_t count, const std::atomic<bool>& stop,
                            const std::function<void(std::size_t share, std::size_t index)>& each) {
    const std::size_t shares = Shares();
    std::atomic<bool> stopped{false};
    Run([&](std::size_t share) {
        // With count 10 and 3 shares the runs are 0 to 3, 3 to 6 and 6 to 10, so each index falls
        // in exactly one run; a run is empty for some shares when count is below the shares.
        const std::size_t from = count * share / shares, to = count * (share + 1) / shares;
        for (std::size_t index = from; index < to; ++index) {
            if ((index - from) % kIndicesBetweenPolls == 0 && stop.load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            each(share, index);
        }
    });
    return !stopped;
}

void WorkCrew::Help(std::size_t share) {
    unsigned done = 0;
    HandOverCondition::Lock lock(mutex_);
    for (;;) {
        // `done` holds the last round this helper ran, so a round handed out before it first waits
        // is still taken.
        changed_.wait(lock, [&] { return end_ || round_ != done; });
        if (end_) return;
        done = round_;
        const std::function<void(std::size_t)>& job = *job_;
        lock.unlock();
        job(share);
        lock.lock();
        if (--working_ == 0) changed_.notify_all();
    }
}
