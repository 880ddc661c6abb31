// The real main window over a folder that stops answering for 20 s, as a file server that
// went away does: a stand-in for the file system holds that folder's directory search.
// The window answers every message meanwhile, names the folder it waits for, and Esc
// brings the finishing text long before the folder answers; without Esc every drawing is listed once the folder
// answers.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "app/main_window.h"
#include "platform/cp932_convert_win.h"
#include "helper_thread.h"
#include "probes/responsiveness.h"
#include "probes/stalling_file_system.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "search_to_end.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kStall = 20s;

struct Case {
    const char* what;
    std::chrono::milliseconds stopAfter;  // Esc (or the end) this long into the search; zero: neither
    bool endInstead = false;             // the window closes then
};

TEST(BlockedFolderWindow, TheWindowAnswersThroughATwentySecondStallAndEscEndsTheSearchAtOnce) {
    TempFolder tree;
    tree.MakeFile(L"top.jww");
    tree.MakeFile(L"b\\b.jww");
    tree.MakeFile(L"b\\c\\c.jww");

    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    // The file system as it is, for every other folder.
    auto system = std::make_shared<WindowsReaderFileSystem>();
    const std::wstring waitingText =
        WidenCp932(std::string(kSearchingTextBefore) + NarrowToCp932(tree.Path() + L"b\\") +
                   std::string(kSearchingTextAfter));

    // A window for each case, made with the file system that holds the folder b; it goes
    // before `files`, whose destructor lets the stalled call end.
    for (const Case& c : {Case{"without Esc", 0ms}, Case{"Esc 3 s into the stall", 3000ms},
                          Case{"the window closed 3 s into the stall", 3000ms, true}}) {
        SCOPED_TRACE(c.what);
        StallingFileSystem files(*system, std::u16string(AsU16(tree.Path() + L"b\\")), kStall);
        MainWindowPorts ports;
        ports.files = Borrowed(files);
        auto form = std::make_unique<MainWindow>(std::move(ports));
        form->Show(SW_SHOWNOACTIVATE);
        application.ProcessMessages();
        form->FolderBox(1).SetWideText(tree.Path());
        if (c.endInstead) {
            // Under Wine with no window manager, a window on the screen takes about 2 s to
            // go, waiting for the X server's word that it went: a cost of the display alone.
            form->Show(SW_HIDE);
            application.ProcessMessages();
        }

        std::wstring statusDuringStall;
        std::atomic<Clock::rep> endAsked{0};
        // The status line, read from another thread while the walk waits for the held
        // folder, until it names that folder: at once on an idle machine, later under load,
        // but before Esc or the window's end, while the window's thread passes messages.
        auto readStatus = [&, windowThread = GetCurrentThreadId(), statusLine = form->StatusLine().Handle()] {
            const Clock::time_point begun = Clock::now();
            const Clock::time_point lookUntil = begun + (c.stopAfter.count() ? c.stopAfter - 300ms : 10s);
            while (!files.Stalled() && Clock::now() < lookUntil) std::this_thread::sleep_for(10ms);
            do {
                statusDuringStall = remote::StatusBarText(statusLine);
            } while (statusDuringStall != waitingText && Clock::now() < lookUntil &&
                     (std::this_thread::sleep_for(20ms), true));
            if (!c.endInstead) return;
            std::this_thread::sleep_until(begun + c.stopAfter);
            endAsked = Clock::now().time_since_epoch().count();
            PostThreadMessageW(windowThread, WM_NULL, 0, 0);
        };
        std::optional<HelperThread> statusReader;
        Clock::time_point start = Clock::now();
        Clock::time_point end;
        std::chrono::microseconds longestWait{};
        std::chrono::milliseconds longestWaitAt{};
        Clock::time_point escPressed;
        std::size_t linesBeforeTheEnd = 0;
        {
            ResponsivenessWatch watch(form->Handle(), c.endInstead ? 0ms : c.stopAfter);
            // Its 2 s count from the search's start, however long the watch took to begin.
            statusReader.emplace(readStatus);
            form->StartSearch();
            EXPECT_TRUE(PassMessagesUntil([&] { return !form->Searching() || endAsked != 0; }, 60s));
            if (c.endInstead) {
                linesBeforeTheEnd = static_cast<std::size_t>(form->ResultLines().Count());
                // What the program does once its window closed: the window goes, and its
                // search with it, without waiting for the stalled folder.
                form.reset();
            }
            end = Clock::now();
            watch.Stop();
            longestWait = watch.LongestWait();
            longestWaitAt = std::chrono::duration_cast<std::chrono::milliseconds>(watch.LongestWaitSent() - start);
            escPressed = watch.EscPressed();
        }
        statusReader.reset();
        application.ProcessMessages();

        EXPECT_EQ(statusDuringStall, waitingText);
        // What load cannot break: the window answers all through the stall, and Esc or a close
        // ends the search long before the folder answers. How fast they are is the
        // benchmark's to show (bench/run, the stalled folder).
        EXPECT_LT(longestWait, kStall / 4) << "a message waited " << longestWait.count() << " us, sent "
                                          << longestWaitAt.count() << " ms into the search";
        if (c.endInstead) {
            const Clock::time_point asked(Clock::duration(endAsked.load()));
            ASSERT_NE(asked, Clock::time_point{});
            EXPECT_LT(end - asked, kStall / 4) << "to the window gone";
            EXPECT_TRUE(files.Stalled()) << "the reader thread is still in its call";
            EXPECT_EQ(linesBeforeTheEnd, 1u) << "the lines of the walk before the stall";
            break;
        }
        EXPECT_EQ(form->StatusLine().SimpleText(), kFinishedText);
        const std::vector<std::wstring> lines = remote::ListLines(form->ResultLines().Handle());
        auto listed = [&lines](const std::wstring& name) {
            return std::count_if(lines.begin(), lines.end(), [&name](const std::wstring& line) {
                return line.ends_with(L"\\" + name);
            });
        };
        EXPECT_EQ(listed(L"top.jww"), 1);
        if (c.stopAfter.count() == 0) {
            EXPECT_GE(end - start, kStall - 1s) << "the folder answered only after its stall";
            EXPECT_EQ(lines.size(), 3u);
            EXPECT_EQ(listed(L"b.jww"), 1);
            EXPECT_EQ(listed(L"c.jww"), 1);
        } else {
            ASSERT_NE(escPressed, Clock::time_point{});
            EXPECT_LT(end - escPressed, kStall / 4) << "to the finishing text";
            EXPECT_TRUE(files.Stalled()) << "the reader thread is still in its call";
            EXPECT_EQ(lines.size(), 1u) << "the lines of the walk before the stall";
        }
    }
}

}  // namespace
