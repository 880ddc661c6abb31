#pragma once
// The CPU time of single threads of this process, the search's own among them. A thread
// is read through a handle of its own, which on Windows keeps its time readable after it
// ended (a search's threads end before the window takes its sorted order). Wine reads a
// thread's time from Linux, which forgets it when the thread ends: there a thread that
// ended reads as none, so its clock is read now and then while it runs (SampledClocks).

#include <windows.h>

#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/handles_win.h"

class ThreadClock {
public:
    // Of thread `id`, from its current time on, or from its start when it began after
    // `since` (a FILETIME tick, as GetSystemTimeAsFileTime gives it). Invalid when the
    // thread cannot be opened (it ended).
    ThreadClock(DWORD id, ULONGLONG since);
    // The same for the calling thread.
    explicit ThreadClock(ULONGLONG since);

    bool Valid() const { return handle_.Valid(); }
    DWORD Id() const { return id_; }
    ULONGLONG Created() const { return created_; }
    // Seconds since the clock was made (or since the thread began); 0 under Wine once the
    // thread ended.
    double Spent() const;

private:
    void Start(ULONGLONG since);

    KernelHandle handle_;
    DWORD id_ = 0;
    ULONGLONG created_ = 0;
    double start_ = 0;
};

// Clocks of threads in groups, each keeping the most it read: read every few milliseconds
// while the threads run, they lose under Wine at most the time a thread spent after the
// last reading.
class SampledClocks {
public:
    void Add(int group, ThreadClock clock);
    void Clear();
    // Reads every clock: from a thread that watches.
    void Sample();
    double Spent(int group) const;
    std::size_t Count(int group) const;
    std::set<DWORD> Ids(int group) const;

private:
    struct Sampled {
        int group = 0;
        ThreadClock clock;
        double most = 0;
    };
    mutable std::mutex mutex_;
    mutable std::vector<Sampled> clocks_;
};

// Now, in FILETIME ticks.
ULONGLONG FileTimeNow();
// The ids of this process's threads, from a Toolhelp snapshot (one round trip to Wine's
// server: not for a loop).
std::set<DWORD> ProcessThreadIds();
// Clocks of the threads that are not in `before` (the calling thread left out), each
// from `since` on.
std::vector<ThreadClock> NewThreads(const std::set<DWORD>& before, ULONGLONG since);
// Of `threads`, the one that began first but for those in `leftOut`: the thread that a
// call started, which started the others. Taken out of `threads`.
std::optional<ThreadClock> TakeFirstBegun(std::vector<ThreadClock>& threads, const std::set<DWORD>& leftOut);
// Seconds of CPU time of the whole process so far, ended threads included.
double ProcessCpuSeconds();
