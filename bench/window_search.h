#pragma once
// The whole search as the user gets it: the real main window, its list box and status
// line, from the Start button's click to the finishing text.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "bench/cpu_times.h"
#include "search/read_ahead.h"
#include "search/search_ports.h"

struct WindowSearchResult {
    double seconds = 0;
    std::size_t lines = 0;
    std::size_t lineBytes = 0;                  // code page 932 bytes of all result lines
    std::chrono::microseconds longestWait{0};   // the longest a message waited for an answer
    std::size_t peakPrivateBytes = 0;           // the most private memory seen during the search
    double escToFinishSeconds = -1;             // when Esc was pressed during the search
    bool finished = false;                      // the finishing text was shown
    CpuSpent cpu;                               // from the click to the finishing text
    double watchCpuSeconds = 0;                 // the watching thread's share of cpu.otherThreads
    ReadAheadFigures readAhead;
};

class WindowSearchBench {
public:
    // With `pids`, each search measures the CPU time of those processes too.
    explicit WindowSearchBench(LinuxPids pids = {});
    ~WindowSearchBench();
    WindowSearchBench(const WindowSearchBench&) = delete;
    WindowSearchBench& operator=(const WindowSearchBench&) = delete;

    // Searches `folder` from box 1; with `escAfter`, Esc goes down that long after the click.
    WindowSearchResult Search(const std::wstring& folder,
                              std::chrono::milliseconds escAfter = std::chrono::milliseconds(0));
    // The window's searches make their file-system calls through `files` from now on.
    void UseFileSystemOf(std::shared_ptr<SearchPlatform> files);

private:
    LinuxPids pids_;
};
