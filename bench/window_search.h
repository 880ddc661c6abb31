#pragma once
// The whole search as the user gets it: the real main window, its list and status line,
// from the Start button's click until the window shows the sorted lines and the finishing
// text. The search runs on a thread of its own; the window's thread meanwhile runs a
// message loop as the application's does.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "probes/cpu_times.h"
#include "search/read_ahead.h"
#include "search/search_ports.h"

// Where a search spent its CPU time, in seconds, from the click to the finishing text.
struct SearchCpu {
    double window = 0;              // the window's thread: taking lines, painting, the order
    double search = 0;              // the search's own thread: the walk, the lines, the sort
    double readers = 0;             // its reader threads: every file-system call
    std::size_t readerThreads = 0;
    double watch = 0;               // the benchmark's watching thread, no part of the search
    double others = 0;              // the rest of the process: Wine's own threads, ended ones not seen
    std::optional<double> server;   // Wine's server
    std::optional<double> x;        // the X server
};

struct WindowSearchResult {
    double seconds = 0;
    bool timedOut = false;                      // the bound passed before the search ended
    std::size_t lines = 0;
    std::size_t lineBytes = 0;                  // code page 932 bytes of all result lines
    std::chrono::microseconds longestWait{0};   // the longest a message waited for an answer
    double longestWaitAtSeconds = 0;            // when it was sent, from the click
    double longestPassMilliseconds = 0;         // the longest the window's thread was busy with what woke it
    double longestPassAtSeconds = 0;            // when it began, from the click
    // The pass at which the list's scroll bar appeared, left out of the longest: under Wine's
    // theme it draws the scroll bar at a cost of its own, once a search.
    double scrollBarPassMilliseconds = -1;
    double scrollBarPassAtSeconds = 0;
    std::size_t peakPrivateBytes = 0;           // the most private memory seen during the search
    double escToFinishSeconds = -1;             // when Esc was pressed during the search
    bool finished = false;                      // the finishing text was shown
    bool searchThreadSeen = false;              // its thread was found, so `cpu.search` is its
    SearchCpu cpu;
    std::size_t wakeUps = 0;                    // the window's thread woken with work handed over
    ReadAheadFigures readAhead;
};

class ReaderThreads;
class MainWindow;
namespace winui {
class Application;
}

class WindowSearchBench {
public:
    // With `pids`, each search measures the CPU time of those processes too.
    explicit WindowSearchBench(LinuxPids pids = {});
    ~WindowSearchBench();
    WindowSearchBench(const WindowSearchBench&) = delete;
    WindowSearchBench& operator=(const WindowSearchBench&) = delete;

    // Searches `folder` from box 1; with `escAfter`, Esc goes down that long after the click.
    // A search still running after `bound` is left to the window's close.
    WindowSearchResult Search(const std::wstring& folder,
                              std::chrono::milliseconds escAfter = std::chrono::milliseconds(0),
                              std::chrono::milliseconds bound = std::chrono::minutes(10));
    // The same search with nothing else watching: no message sent to the window, no thread
    // or memory read meanwhile, each of which costs Wine's server a round trip that the
    // search's reader would otherwise have had. Its time, lines and the window's longest pass.
    WindowSearchResult TimeSearch(const std::wstring& folder, std::chrono::milliseconds bound = std::chrono::minutes(10));
    // A new window takes the place of the one before, its searches making their file-system
    // calls through `files`.
    void UseFileSystemOf(std::shared_ptr<ReaderFileSystem> files);

    // The window searched in, and the application whose loop runs it.
    MainWindow& Window();
    winui::Application& Application();

private:
    LinuxPids pids_;
    std::shared_ptr<ReaderThreads> readers_;
};
