/*
 * Runs a thread that, until Stop, sends WM_NULL to the window and times each answer, polls the
 * process's page file usage, calls an optional sampler and may hold Esc down. Results sit in
 * atomics that the owning thread reads. Stop dispatches the caller's messages while it waits,
 * because the watcher may be blocked in a send to that very thread.
 */
#include "probes/responsiveness.h"

#include <psapi.h>

#include <algorithm>

#include "probes/cpu_times.h"
#include "probes/key_input.h"

namespace {

std::size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    // The larger of the current and peak figures is kept; a failed call leaves both at 0.
    return std::max(memory.PagefileUsage, memory.PeakPagefileUsage);
}

}  // namespace

ResponsivenessWatch::ResponsivenessWatch(HWND window, std::chrono::milliseconds escAfter,
                                         std::function<void()> sample) {
    // A press of Esc counts in the active window only, as the user's would.
    if (escAfter.count() > 0) SetForegroundWindow(window);
    thread_ = std::thread([this, window, escAfter, sample = std::move(sample)] { Watch(window, escAfter, sample); });
}

ResponsivenessWatch::~ResponsivenessWatch() { Stop(); }

DWORD ResponsivenessWatch::ThreadId() const {
    // Blocks while the id is still the initial 0, until Watch stores its own.
    threadId_.wait(0);
    return threadId_.load();
}

void ResponsivenessWatch::Stop() {
    running_ = false;
    // Handling messages here answers the watcher's pending WM_NULL, so its loop can see running_
    // false and end.
    while (!finished_) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(1);
    }
    if (thread_.joinable()) thread_.join();
}

void ResponsivenessWatch::Watch(HWND window, std::chrono::milliseconds escAfter,
                                const std::function<void()>& sample) {
    threadId_ = GetCurrentThreadId();
    threadId_.notify_all();
    const Clock::time_point start = Clock::now();
    constexpr auto kMemoryEvery = std::chrono::milliseconds(4);
    constexpr auto kSampleEvery = std::chrono::milliseconds(10);
    // Zeroed time points make the first pass read memory and call the sampler at once.
    Clock::time_point memoryRead{}, sampled{};
    bool escDown = false;
    while (running_) {
        if (sample && Clock::now() - sampled >= kSampleEvery) {
            sampled = Clock::now();
            sample();
        }
        if (Clock::now() - memoryRead >= kMemoryEvery) {
            memoryRead = Clock::now();
            // The read and the store are separate steps, but only this thread writes peakPrivate_.
            peakPrivate_ = std::max(peakPrivate_.load(), PrivateBytes());
        }
        // Esc is pressed once and held down; the key-up goes out only after the loop ends.
        if (escAfter.count() > 0 && !escDown && Clock::now() - start >= escAfter) {
            escPressed_ = Clock::now().time_since_epoch().count();
            SendEscKey(true);
            escDown = true;
        }
        // A message sent while the search runs counts with all its wait, also when the
        // answer comes only after the search.
        const bool duringSearch = running_;
        Clock::time_point sent = Clock::now();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
        // A message sent at 0 and answered 15 ms later gives 15000 microseconds; the 10-second
        // timeout caps a wait.
        auto waited = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
        if (duringSearch && waited > longestWait_.load()) {
            longestWait_ = waited;
            longestWaitSent_ = sent.time_since_epoch().count();
        }
        Sleep(1);
    }
    if (escDown) SendEscKey(false);
    // Read after the loop so that it covers the whole watch, and stored before finished_, which
    // Stop waits on.
    cpuSeconds_ = ThisThreadCpuSeconds();
    finished_ = true;
}
