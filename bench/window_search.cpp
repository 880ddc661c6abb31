/*
 * Drives the benchmark's main window through searches and gathers their measurements. The
 * application and window live at file scope: the constructor makes the application, and
 * UseFileSystemOf makes a fresh window for each file system. TimeSearch only times a search.
 * Search also samples the CPU time of the window, the search thread, the reader threads and the
 * others, the window's answer time and its thread's task wake-ups. Both pass messages on the
 * calling thread until the window stops searching or the bound runs out.
 */
#include "bench/window_search.h"

#include <windows.h>

#include <commctrl.h>

#include <future>
#include <memory>
#include <set>

#include "app/form_texts.h"
#include "app/main_window.h"
#include "platform/cp932_convert_win.h"
#include "bench/message_wait.h"
#include "bench/reader_threads.h"
#include "bench/task_wake_ups.h"
#include "probes/responsiveness.h"
#include "probes/thread_cpu.h"
#include "search/search_platform_win.h"
#include "search/search_texts.h"
#include "winui/application.h"

namespace {

// At file scope the lambdas given to PassMessagesUntil reach the window without captures;
// constructing a second bench replaces the first one's application.
std::unique_ptr<winui::Application> application;
std::unique_ptr<MainWindow> window;

// The lines as the list hands them out (LVM_GETITEMTEXTW), in code page 932 bytes.
std::size_t LineBytes(HWND list) {
    std::size_t bytes = 0;
    auto count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    std::wstring line(4096, L'\0');
    for (LRESULT index = 0; index < count; ++index) {
        LVITEMW item{};
        item.pszText = line.data();
        item.cchTextMax = static_cast<int>(line.size());
        auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        // Only the length the list reported is converted, and the code page 932 sizes of all rows
        // are summed.
        bytes += NarrowToCp932(std::wstring_view(line.data(), static_cast<std::size_t>(length))).size();
    }
    return bytes;
}

// The list's scroll bar shown, once it was seen hidden: a list cleared for a new search
// hides it only at its next layout.
MessagePasses PassesWatchingTheScrollBar() {
    MessagePasses passes;
    // hidden persists between calls: shown, hidden, shown gives false, false, true.
    passes.scrollBarShown = [hidden = false]() mutable {
        const bool shown = (GetWindowLongW(window->ResultLines().Handle(), GWL_STYLE) & WS_VSCROLL) != 0;
        hidden = hidden || !shown;
        return hidden && shown;
    };
    return passes;
}

}  // namespace

WindowSearchBench::WindowSearchBench(LinuxPids pids) : pids_(pids), readers_(std::make_shared<ReaderThreads>()) {
    // The list-view and bar classes are registered before any window is made.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    application = std::make_unique<winui::Application>();
    application->SetTitle(std::string(kApplicationTitle));
    // The first window is made here, reading through the Windows file system.
    UseFileSystemOf(std::make_shared<WindowsReaderFileSystem>());
}

WindowSearchBench::~WindowSearchBench() {
    // The window goes before the application it was made under.
    window.reset();
    application.reset();
}

WindowSearchResult WindowSearchBench::TimeSearch(const std::wstring& folder, std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    window->FolderBox(1).SetWideText(folder);
    application->ProcessMessages();
    WindowSearchResult result;
    MessagePasses passes = PassesWatchingTheScrollBar();
    const Clock::time_point start = Clock::now();
    window->StartSearch();
    // timedOut is set when PassMessagesUntil returns false, that is, the search was still running
    // at the bound.
    result.timedOut = !PassMessagesUntil(*application, [] { return !window->Searching(); }, bound, &passes);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.longestPassMilliseconds = std::chrono::duration<double, std::milli>(passes.longest).count();
    result.longestPassAtSeconds = std::chrono::duration<double>(passes.longestStart - start).count();
    if (passes.scrollBarSeen) {
        result.scrollBarPassMilliseconds = std::chrono::duration<double, std::milli>(passes.scrollBarPass).count();
        result.scrollBarPassAtSeconds = std::chrono::duration<double>(passes.scrollBarPassStart - start).count();
    }
    result.finished = window->StatusLine().SimpleText() == kFinishedText;
    result.lines = static_cast<std::size_t>(window->ResultLines().Count());
    result.readAhead = window->SearchReadAhead();
    // Pending messages are handled before the next run starts.
    application->ProcessMessages();
    return result;
}

MainWindow& WindowSearchBench::Window() { return *window; }

winui::Application& WindowSearchBench::Application() { return *application; }

// A window is given its file system when it is made.
void WindowSearchBench::UseFileSystemOf(std::shared_ptr<ReaderFileSystem> files) {
    // The old window is destroyed first, so only one exists at a time.
    window.reset();
    MainWindowPorts ports;
    // Wrapping the files with readers_ lets this bench note the threads that read through them.
    ports.files = std::make_shared<ReaderNotingFileSystem>(std::move(files), readers_);
    window = std::make_unique<MainWindow>(std::move(ports));
    window->Show(SW_SHOWNORMAL);
    application->ProcessMessages();
}

WindowSearchResult WindowSearchBench::Search(const std::wstring& folder, std::chrono::milliseconds escAfter,
                                             std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    window->FolderBox(1).SetWideText(folder);
    application->ProcessMessages();

    WindowSearchResult result;
    // One file time serves both readers_ and NewThreads, so both count only threads from this
    // search on.
    const ULONGLONG since = FileTimeNow();
    readers_->Restart(since);
    SampledClocks searchThread;
    TaskWakeUps wakeUps;
    // The search's thread is the first that the click starts, and it starts the others.
    // The threads are listed before the watch (which is left out) and beside the search, so
    // that the window's thread answers its messages meanwhile.
    const std::set<DWORD> threadsBefore = ProcessThreadIds();
    const CpuWatch cpu(pids_);  // the watching thread's time counts whole, to be taken out
    ResponsivenessWatch watch(window->Handle(), escAfter, [this, &searchThread] {
        readers_->Sample();
        searchThread.Sample();
    });
    Clock::time_point start = Clock::now();
    window->StartSearch();
    // Runs beside the message loop: it takes the first new thread begun, leaving out the watch's
    // own, as slot 0 of searchThread.
    std::future<void> found = std::async(std::launch::async, [&threadsBefore, &searchThread, &watch, since] {
        std::vector<ThreadClock> started = NewThreads(threadsBefore, since);
        if (std::optional<ThreadClock> first = TakeFirstBegun(started, {watch.ThreadId()}))
            searchThread.Add(0, std::move(*first));
    });
    MessagePasses passes = PassesWatchingTheScrollBar();
    result.timedOut = !PassMessagesUntil(*application, [] { return !window->Searching(); }, bound, &passes);
    Clock::time_point end = Clock::now();
    // The finder must end before searchThread is read and before the watch stops sampling it.
    found.get();
    watch.Stop();
    result.seconds = std::chrono::duration<double>(end - start).count();
    const CpuSpent spent = cpu.Spent();
    result.cpu.window = spent.thread;
    result.cpu.server = spent.server;
    result.cpu.x = spent.x;
    result.cpu.watch = watch.CpuSeconds();
    // Seen only if slot 0 holds exactly one thread and that thread is not among the readers.
    result.searchThreadSeen = searchThread.Count(0) == 1 && !readers_->Ids().contains(*searchThread.Ids(0).begin());
    result.cpu.search = searchThread.Spent(0);
    result.cpu.readers = readers_->CpuSeconds();
    result.cpu.readerThreads = readers_->Count();
    // The other threads' time, less the parts already put to the watch, the search thread and the
    // readers.
    result.cpu.others = spent.otherThreads - result.cpu.watch - result.cpu.search - result.cpu.readers;
    result.wakeUps = wakeUps.Count();
    result.readAhead = window->SearchReadAhead();

    result.longestWait = watch.LongestWait();
    // A default time point means the watch recorded no wait, so the field keeps its default.
    if (watch.LongestWaitSent() != Clock::time_point{})
        result.longestWaitAtSeconds = std::chrono::duration<double>(watch.LongestWaitSent() - start).count();
    result.longestPassMilliseconds = std::chrono::duration<double, std::milli>(passes.longest).count();
    result.longestPassAtSeconds = std::chrono::duration<double>(passes.longestStart - start).count();
    if (passes.scrollBarSeen) {
        result.scrollBarPassMilliseconds = std::chrono::duration<double, std::milli>(passes.scrollBarPass).count();
        result.scrollBarPassAtSeconds = std::chrono::duration<double>(passes.scrollBarPassStart - start).count();
    }
    result.peakPrivateBytes = watch.PeakPrivateBytes();
    // Measured from the Esc the watch pressed to the end of the wait.
    if (watch.EscPressed() != Clock::time_point{})
        result.escToFinishSeconds = std::chrono::duration<double>(end - watch.EscPressed()).count();
    result.finished = window->StatusLine().SimpleText() == kFinishedText;
    result.lines = static_cast<std::size_t>(window->ResultLines().Count());
    // Read after the search, so it covers every row the list holds.
    result.lineBytes = LineBytes(window->ResultLines().Handle());
    application->ProcessMessages();
    return result;
}
