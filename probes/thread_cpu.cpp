#include "probes/thread_cpu.h"

#include <tlhelp32.h>

#include <algorithm>

namespace {

ULONGLONG Ticks(const FILETIME& time) {
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    return ticks.QuadPart;
}

struct Times {
    ULONGLONG created = 0;
    double cpu = 0;
};

std::optional<Times> TimesOf(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return std::nullopt;
    return Times{Ticks(created), static_cast<double>(Ticks(kernel) + Ticks(user)) / 1e7};
}

}  // namespace

ThreadClock::ThreadClock(DWORD id, ULONGLONG since)
    : handle_(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id)), id_(id) {
    Start(since);
}

ThreadClock::ThreadClock(ULONGLONG since) : id_(GetCurrentThreadId()) {
    HANDLE own = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &own,
                    THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0);
    handle_ = KernelHandle(own);
    Start(since);
}

void ThreadClock::Start(ULONGLONG since) {
    if (!handle_.Valid()) return;
    const std::optional<Times> times = TimesOf(handle_.Get());
    if (!times) {
        handle_.Close();
        return;
    }
    created_ = times->created;
    start_ = created_ >= since ? 0 : times->cpu;
}

double ThreadClock::Spent() const {
    if (!handle_.Valid()) return 0;
    const std::optional<Times> times = TimesOf(handle_.Get());
    return times ? times->cpu - start_ : 0;
}

void SampledClocks::Add(int group, ThreadClock clock) {
    std::lock_guard lock(mutex_);
    clocks_.push_back({group, std::move(clock), 0});
}

void SampledClocks::Clear() {
    std::lock_guard lock(mutex_);
    clocks_.clear();
}

void SampledClocks::Sample() {
    std::lock_guard lock(mutex_);
    for (Sampled& sampled : clocks_) sampled.most = std::max(sampled.most, sampled.clock.Spent());
}

double SampledClocks::Spent(int group) const {
    std::lock_guard lock(mutex_);
    double seconds = 0;
    for (Sampled& sampled : clocks_) {
        if (sampled.group != group) continue;
        sampled.most = std::max(sampled.most, sampled.clock.Spent());
        seconds += sampled.most;
    }
    return seconds;
}

std::size_t SampledClocks::Count(int group) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(clocks_.begin(), clocks_.end(), [group](const Sampled& sampled) { return sampled.group == group; }));
}

std::set<DWORD> SampledClocks::Ids(int group) const {
    std::lock_guard lock(mutex_);
    std::set<DWORD> ids;
    for (const Sampled& sampled : clocks_)
        if (sampled.group == group) ids.insert(sampled.clock.Id());
    return ids;
}

ULONGLONG FileTimeNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

std::set<DWORD> ProcessThreadIds() {
    std::set<DWORD> ids;
    KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot.Valid()) return ids;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    const DWORD process = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
        if (entry.th32OwnerProcessID == process) ids.insert(entry.th32ThreadID);
    return ids;
}

std::vector<ThreadClock> NewThreads(const std::set<DWORD>& before, ULONGLONG since) {
    std::vector<ThreadClock> threads;
    for (DWORD id : ProcessThreadIds()) {
        if (before.contains(id) || id == GetCurrentThreadId()) continue;
        ThreadClock clock(id, since);
        if (clock.Valid()) threads.push_back(std::move(clock));
    }
    return threads;
}

std::optional<ThreadClock> TakeFirstBegun(std::vector<ThreadClock>& threads, const std::set<DWORD>& leftOut) {
    auto first = threads.end();
    for (auto thread = threads.begin(); thread != threads.end(); ++thread)
        if (!leftOut.contains(thread->Id()) && (first == threads.end() || thread->Created() < first->Created()))
            first = thread;
    if (first == threads.end()) return std::nullopt;
    std::optional<ThreadClock> taken(std::move(*first));
    threads.erase(first);
    return taken;
}

double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return static_cast<double>(Ticks(kernel) + Ticks(user)) / 1e7;
}
