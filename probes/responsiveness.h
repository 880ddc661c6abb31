#pragma once
// Watches a window from a second thread while its thread is busy: how long the window
// leaves a message unanswered, when an Esc key press was sent to it, and the most private
// memory the process held meanwhile.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class ResponsivenessWatch {
public:
    using Clock = std::chrono::steady_clock;

    // Sends WM_NULL to `window` over and over; when `escAfter` is not zero, holds Esc
    // down from that long after the start until Stop. Calls `sample` every 10 ms or so.
    ResponsivenessWatch(HWND window, std::chrono::milliseconds escAfter, std::function<void()> sample = {});
    ~ResponsivenessWatch();
    ResponsivenessWatch(const ResponsivenessWatch&) = delete;
    ResponsivenessWatch& operator=(const ResponsivenessWatch&) = delete;

    // Ends the watch; the window's thread calls it, and answers the last message meanwhile.
    void Stop();
    // The longest time a message waited for its answer.
    std::chrono::microseconds LongestWait() const { return std::chrono::microseconds(longestWait_.load()); }
    // The watching thread's id, once it runs.
    DWORD ThreadId() const;
    // When the longest wait began, or Clock::time_point{} when no message was sent.
    Clock::time_point LongestWaitSent() const { return Clock::time_point(Clock::duration(longestWaitSent_.load())); }
    // The most private bytes seen, read every few milliseconds: under Wine the system's own
    // peak is only the current figure, so a peak between two readings of it goes unseen.
    std::size_t PeakPrivateBytes() const { return peakPrivate_.load(); }
    // When Esc went down, or Clock::time_point{} when it did not.
    Clock::time_point EscPressed() const { return Clock::time_point(Clock::duration(escPressed_.load())); }
    // The CPU time of the watching thread itself, all of it, once Stop returned: part of the
    // process's, and no part of the search's.
    double CpuSeconds() const { return cpuSeconds_.load(); }

private:
    void Watch(HWND window, std::chrono::milliseconds escAfter, const std::function<void()>& sample);

    std::atomic<DWORD> threadId_{0};
    std::atomic<bool> running_{true};
    std::atomic<bool> finished_{false};
    std::atomic<long long> longestWait_{0};
    std::atomic<Clock::rep> longestWaitSent_{0};
    std::atomic<Clock::rep> escPressed_{0};
    std::atomic<std::size_t> peakPrivate_{0};
    std::atomic<double> cpuSeconds_{0};
    std::thread thread_;
};
