#pragma once
// A few threads that each take a share of one job while the thread that hands it out takes
// its own: a scan of a quarter of a million lines done in halves or quarters on a machine
// with the cores to spare. The threads wait, taking no processor time, between jobs.

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "platform/hand_over_lock.h"
#include "platform/thread_starter.h"

class WorkCrew {
public:
    // `helpers` threads besides the caller's, or as many of them as `start` gives; none runs
    // every job on the caller's thread.
    explicit WorkCrew(std::size_t helpers, const ThreadStarter& start = StartThread);
    ~WorkCrew();
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;

    // Helpers for a machine's processors: one fewer than it has, at most `most`.
    static std::size_t HelpersFor(unsigned processors, std::size_t most);

    // The shares a job is cut into: the helpers and the caller.
    std::size_t Shares() const { return helpers_.size() + 1; }
    // Runs job(share) for every share below Shares(), share 0 on the calling thread, and
    // returns once all have ended. One caller at a time; the job must not throw.
    void Run(const std::function<void(std::size_t share)>& job);

    // Calls each(share, index) for every index below `count`, cut into one run of
    // neighbouring indices a share. False when a share saw `stop` set, polled at the start
    // of its run and every kIndicesBetweenPolls indices: the shares then end early and
    // some indices were not called.
    static constexpr std::size_t kIndicesBetweenPolls = 4096;
    bool ForEachIndex(std::size_t count, const std::atomic<bool>& stop,
                      const std::function<void(std::size_t share, std::size_t index)>& each);

private:
    void Help(std::size_t share);

    HandOverMutex mutex_;
    HandOverCondition changed_;
    // Under mutex_:
    const std::function<void(std::size_t)>* job_ = nullptr;
    unsigned round_ = 0;          // counts the jobs handed out
    std::size_t working_ = 0;     // helpers still on this round's job
    bool end_ = false;
    std::vector<std::thread> helpers_;
};
