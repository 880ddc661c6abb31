// Measures the window while a stand-in for a server holds each call the shell makes for it
// (the short form of a path, the shell's open, its show in a folder, its naming of a file for
// a drag), and how long a drag of a quarter of a million selected lines takes to begin.
//   shell_bench [--lines N] [--hold MS]
// Prints one figure a line, "name: value".
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/handles_win.h"
#include "platform/long_path_win.h"
#include "bench/message_wait.h"
#include "probes/responsiveness.h"
#include "shell/file_drag_win.h"
#include "winui/application.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every call of the chosen kind waits `hold` (a server that does not answer), unless released.
struct HeldCalls {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::chrono::milliseconds hold{0};

    void Wait() {
        std::unique_lock lock(mutex);
        released.wait_for(lock, hold, [this] { return release; });
    }
};

ShellCalls StandIn(const std::shared_ptr<HeldCalls>& held, bool holdShortForm, bool holdShell) {
    const ShellCalls system = SystemShellCalls();
    return {
        [held, holdShortForm, system](const std::wstring& path) {
            if (holdShortForm) held->Wait();
            return system.shortForm(path);
        },
        [held, holdShell](HWND, const std::wstring&) {
            if (holdShell) held->Wait();
        },
        [held, holdShell](const std::wstring&) {
            if (holdShell) held->Wait();
        },
        [held, holdShell](const std::wstring&) -> ItemIdList {
            if (holdShell) held->Wait();
            PIDLIST_ABSOLUTE desktop = nullptr;
            SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop);
            return ItemIdList(desktop);
        },
    };
}

std::wstring MakeTree() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"quillmere-shell-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    for (const std::wstring& folder : {root, root + L"Proj.\\"}) CreateDirectoryW(FileSystemPath(folder).c_str(), nullptr);
    for (const std::wstring& file : {root + L"plan.jww", root + L"Proj.\\a.jww"}) {
        KernelHandle made(CreateFileW(FileSystemPath(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    return root;
}

void PassMessagesFor(std::chrono::milliseconds time) {
    const Clock::time_point end = Clock::now() + time;
    while (Clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(1);
    }
}

// A search of `folder` from the window's first box, with its messages passed until the
// window shows its end.
void SearchToTheEnd(MainWindow& window, winui::Application& application, const std::wstring& folder) {
    window.FolderBox(1).SetWideText(folder);
    window.StartSearch();
    if (!PassMessagesUntil(application, [&window] { return !window.Searching(); }, 10min))
        std::printf("warning: the search did not end within 10 minutes\n");
}

// Every line of a search of `folder` selected with Ctrl+A and dragged from the real window,
// the shell's own calls naming the files. With no button down the drag ends as soon as it
// has begun, so its whole time is the time until it begins.
void DragEveryLineOf(MainWindow& window, winui::Application& application, const std::wstring& folder) {
    SearchToTheEnd(window, application, folder);
    window.ResultLines().SelectAll();
    const Clock::time_point start = Clock::now();
    window.Actions().DragSelectedFiles();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("drag of every line of the window (%zu selected), until it begins ms: %.1f\n",
                window.ResultLines().SelectedCount(), ms);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::size_t lines = 245000;
    auto hold = 3000ms;
    std::wstring manyLinesFolder;  // a folder of many drawings, dragged through the real window
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        if (option == L"--lines") lines = static_cast<std::size_t>(_wtoi(argv[i + 1]));
        if (option == L"--hold") hold = std::chrono::milliseconds(_wtoi(argv[i + 1]));
        if (option == L"--drag-folder") manyLinesFolder = argv[i + 1];
    }
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const std::wstring tree = MakeTree();
    winui::Application application;
    // The line of "Proj.\a.jww" sorts by its time stamp; each line is tried.
    struct Action {
        const char* name;
        bool holdShortForm, holdShell;
        std::function<void(ResultActions&)> act;
    };
    const Action actions[] = {
        {"open, short form held", true, false, [](ResultActions& list) { list.Open(0); list.Open(1); }},
        {"open, shell held", false, true, [](ResultActions& list) { list.Open(0); list.Open(1); }},
        {"show in folder, short form held", true, false,
         [](ResultActions& list) { list.ShowInFolder(0); list.ShowInFolder(1); }},
        {"show in folder, shell held", false, true,
         [](ResultActions& list) { list.ShowInFolder(0); list.ShowInFolder(1); }},
        // Made by PrepareFileDrag below, as DragSelectedFiles makes it.
        {"drag naming, shell held", false, true, {}},
    };
    // A window for each stand-in, which a window is given when it is made.
    for (const Action& action : actions) {
        auto held = std::make_shared<HeldCalls>();
        held->hold = hold;
        MainWindowPorts ports;
        ports.handOver.shell = StandIn(held, action.holdShortForm, action.holdShell);
        MainWindow window(std::move(ports));
        window.Show(SW_SHOWNOACTIVATE);
        application.ProcessMessages();
        SearchToTheEnd(window, application, tree);
        std::chrono::microseconds longest{};
        {
            ResponsivenessWatch watch(window.Handle(), 0ms);
            if (std::string(action.name).starts_with("drag")) {
                const FileDrag drag = PrepareFileDrag({tree + L"plan.jww", tree + L"Proj.\\a.jww"},
                                                      StandIn(held, false, true), kDragNamingWait);
                std::printf("%s, with the shell's item list: %s\n", action.name, drag.withShellItemList ? "yes" : "no");
            } else {
                action.act(window.Actions());
            }
            PassMessagesFor(hold / 2);
            watch.Stop();
            longest = watch.LongestWait();
        }
        std::printf("%s %lld ms, longest message wait ms: %.1f\n", action.name, static_cast<long long>(hold.count()),
                    static_cast<double>(longest.count()) / 1000.0);
        {
            std::lock_guard lock(held->mutex);
            held->release = true;
        }
        held->released.notify_all();
    }

    // A drag of `lines` selected lines: each path as the list gives it, the shell's naming
    // at 20 us a file (a fast local volume; the real shell takes more).
    std::vector<std::wstring> paths;
    paths.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i)
        paths.push_back(L"D:\\drawings\\project " + std::to_wstring(i / 1000) + L"\\sheet\\drawing number " +
                        std::to_wstring(i) + L".jww");
    auto naming = std::make_shared<HeldCalls>();
    ShellCalls calls = StandIn(naming, false, false);
    const auto fastName = calls.itemIdList;
    calls.itemIdList = [fastName](const std::wstring& path) {
        const Clock::time_point end = Clock::now() + 20us;
        while (Clock::now() < end) {
        }
        return fastName(path);
    };
    const Clock::time_point start = Clock::now();
    const FileDrag drag = PrepareFileDrag(std::move(paths), calls, kDragNamingWait);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("drag of %zu lines, until it begins ms: %.1f\n", lines, ms);
    std::printf("drag of %zu lines, with the shell's item list: %s\n", lines, drag.withShellItemList ? "yes" : "no");
    if (!manyLinesFolder.empty()) {
        MainWindow window;
        window.Show(SW_SHOWNOACTIVATE);
        application.ProcessMessages();
        DragEveryLineOf(window, application, manyLinesFolder);
    }
    OleUninitialize();
    return 0;
}
