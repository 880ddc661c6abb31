// A double-click opens the drawing of the line under the pointer also while the list
// takes its sorted lines at the end of a long search: the old lines go from the end while
// the results are already sorted, then the sorted lines come in from the top. The real
// main window runs in this process; a second thread double-clicks lines meanwhile, and
// the test takes each path the window would hand to the shell, with the line selected at
// that moment.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/Unit1.h"
#include "app/form_texts.h"
#include "base/cp932_convert_win.h"
#include "results/result_path_win.h"
#include "key_input.h"
#include "search/search_texts.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

constexpr int kDrawings = 100000;

struct Opened {
    std::wstring path;
    int position = -1;
    std::wstring line;  // the line selected, that is clicked, when the file was opened
};

// Double-clicks the first rows of the list, one after another, until stopped. It starts
// once the search has put `lines` lines in, so that the clicks fall in its end;
// with `esc`, it holds Esc down from then on, which ends the search there.
class Clicker {
public:
    Clicker(HWND list, int lines, bool esc) : thread_([this, list, lines, esc] { Click(list, lines, esc); }) {}
    ~Clicker() { Stop(); }
    void Stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    int Clicks() const { return clicks_; }

private:
    void Click(HWND list, int lines, bool esc) {
        auto count = [list] {
            DWORD_PTR result = 0;
            SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 1000, &result);
            return static_cast<int>(result);
        };
        // The lines of the search before go first.
        while (running_ && count() >= lines) Sleep(1);
        while (running_ && count() < lines) Sleep(1);
        if (esc) SendEscKey(true);
        const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        for (int row = 0; running_; row = (row + 1) % 12) {
            LPARAM point = MAKELPARAM(12, row * height + height / 2);
            PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
            PostMessageW(list, WM_LBUTTONUP, 0, point);
            PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
            PostMessageW(list, WM_LBUTTONUP, 0, point);
            ++clicks_;
            Sleep(2);
        }
        if (esc) SendEscKey(false);
    }

    std::atomic<bool> running_{true};
    std::atomic<int> clicks_{0};
    std::thread thread_;
};

TEST(OpenDuringRefill, ADoubleClickOpensTheLineUnderThePointerWhileTheListTakesItsSortedLines) {
    TempFolder tree;
    tree.MakeFolder(L"big");
    // Times that run across the order in which the folder lists its files, two files to a
    // time, so that sorting moves nearly every line.
    const bool made = tree.RunLinuxScript(
        "cd big && python3 -c 'import os\n"
        "for i in range(100000):\n"
        "    name = \"d%06d.jww\" % i\n"
        "    open(name, \"w\").close()\n"
        "    t = 946684800 + ((i * 7919) % 50000) * 2\n"
        "    os.utime(name, (t, t))'");
    if (!made) {
        for (int i = 0; i < kDrawings; ++i) {
            std::wstring file = tree.MakeFile(L"big\\d" + std::to_wstring(i) + L".jww");
            int scrambled = (i * 7919) % 50000;
            SetLocalWriteTime(file, 2000, 1 + scrambled / 4000, 1 + scrambled % 28, 0, 0, 0);
        }
    }

    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    TForm1 form;
    Form1 = &form;
    form.Show(SW_SHOWNOACTIVATE);
    application.ProcessMessages();

    form.Edit1.SetWideText(tree.Path() + L"big\\");
    struct Case {
        const char* what;
        int clicksFrom;  // lines in the list
        bool esc;
    };
    for (const Case& c : {Case{"whole search", kDrawings, false}, Case{"stopped by Esc", kDrawings / 2, true}}) {
        SCOPED_TRACE(c.what);
        std::vector<Opened> opened;
        form.OpenFile = [&](const std::wstring& path) {
            int position = form.ListBox1.Selected();
            opened.push_back({path, position, position >= 0 ? form.ListBox1.LineText(position) : L""});

        };
        {
            Clicker clicker(form.ListBox1.Handle(), c.clicksFrom, c.esc);
            SendMessageW(form.Button11.Handle(), BM_CLICK, 0, 0);
            clicker.Stop();
            application.ProcessMessages();
        }
        ASSERT_EQ(form.StatusBar1.SimpleText(), kFinishedText);
        if (c.esc)
            ASSERT_LT(form.ListBox1.Count(), kDrawings);
        else
            ASSERT_EQ(form.ListBox1.Count(), kDrawings);
        std::vector<std::wstring> sorted;
        for (int i = 0; i < form.ListBox1.Count(); ++i) sorted.push_back(form.ListBox1.LineText(i));

        // Clicks on a line that showed something else than the sorted results' line at its
        // place: there a position in the results would have named another file.
        int whileTheOrdersDiffered = 0;
        for (const Opened& open : opened) {
            ASSERT_GE(open.position, 0);
            std::optional<std::wstring> shown = PathOfLine(NarrowToCp932(open.line));
            ASSERT_TRUE(shown);
            EXPECT_EQ(open.path, *shown) << "line " << open.position << " showed "
                                         << ::testing::PrintToString(open.line);
            if (static_cast<std::size_t>(open.position) < sorted.size() &&
                open.line != sorted[static_cast<std::size_t>(open.position)])
                ++whileTheOrdersDiffered;
        }
        EXPECT_GT(whileTheOrdersDiffered, 0) << "no click came while the list still showed the old order ("
                                             << opened.size() << " opened)";
    }
    Form1 = nullptr;
}

}  // namespace
