// A double-click opens the drawing of the line under the pointer also at the end of a
// long search, while the results are sorted and the list shows them in their old order,
// and after Esc. The real main window runs in this process; a second thread double-clicks
// lines meanwhile, and the test takes each path the window would hand to the shell, with
// the line the list showed selected at that moment.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/form_texts.h"
#include "app/main_window.h"
#include "probes/key_input.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "search_to_end.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

constexpr int kDrawings = 100000;
constexpr int kLineHeight = 13;  // as designed
constexpr int kClicksBeforeEsc = 1;

struct Opened {
    std::wstring path;
    int position = -1;
    std::wstring line;  // the line selected, that is clicked, when the file was opened
};

// Double-clicks the first rows of the list, one after another, until stopped. It starts
// once the list of the search shows `lines` lines; with `esc`, it holds Esc down after its
// first click, which ends the search there.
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
            SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 1000, &result);
            return static_cast<int>(result);
        };
        // The lines of the search before go first.
        while (running_ && count() >= lines) Sleep(1);
        while (running_ && count() < lines) Sleep(1);
        if (!running_) return;
        // Nothing here waits for the window's thread, which may be waiting for this one.
        for (int row = 0; running_; row = (row + 1) % 12) {
            LPARAM point = MAKELPARAM(12, row * kLineHeight + kLineHeight / 2);
            PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
            PostMessageW(list, WM_LBUTTONUP, 0, point);
            PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
            PostMessageW(list, WM_LBUTTONUP, 0, point);
            ++clicks_;
            if (esc && clicks_ == kClicksBeforeEsc) SendEscKey(true);
            // Five double-clicks a second, as fast as a hand goes. Under Wine a click on a
            // list view of 100,000 lines costs the window about 30 ms of the control's own
            // work (its selection is kept item by item), so that faster clicks would
            // outrun the window.
            Sleep(200);
        }
        if (esc) SendEscKey(false);
    }

    std::atomic<bool> running_{true};
    std::atomic<int> clicks_{0};
    std::thread thread_;
};

// The line at a position as the list hands it out; the list is this thread's, so the
// item may lie here.
std::wstring LineShown(HWND list, int position) {
    std::wstring text(4096, L'\0');
    LVITEMW item{};
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The path after a line's separator " ━━ ".
std::optional<std::wstring> PathShownIn(const std::wstring& line) {
    const std::wstring_view separator = L" \u2501\u2501 ";
    const std::size_t at = line.find(separator);
    if (at == std::wstring::npos) return std::nullopt;
    return line.substr(at + separator.size());
}

TEST(OpenDuringSort, ADoubleClickOpensTheLineUnderThePointerWhileTheResultsAreSorted) {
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

    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    // What the running case's double-clicks opened, and the line each was made on.
    std::vector<Opened> opened;
    const winui::VirtualList* lines = nullptr;
    MainWindowPorts ports;
    ports.handOver.openFile = [&](const std::wstring& path) {
        int position = lines->Selected();
        opened.push_back({path, position, position >= 0 ? LineShown(lines->Handle(), position) : L""});
    };
    MainWindow window(std::move(ports));
    lines = &window.ResultLines();
    window.Show(SW_SHOWNOACTIVATE);
    // Esc stops a search when it is pressed in the program's window.
    SetForegroundWindow(window.Handle());
    application.ProcessMessages();

    window.FolderBox(1).SetWideText(tree.Path() + L"big\\");
    HWND list = window.ResultLines().Handle();
    struct Case {
        const char* what;
        int clicksFrom;  // lines in the list
        bool esc;
    };
    // The clicks begin with the first lines of each search, the lines of the one before
    // just cleared: through the walk, the sort at its end, and after Esc.
    for (const Case& c : {Case{"whole search", 1, false}, Case{"stopped by Esc", 1, true}}) {
        SCOPED_TRACE(c.what);
        opened.clear();
        {
            Clicker clicker(list, c.clicksFrom, c.esc);
            EXPECT_TRUE(SearchToEnd(window, std::chrono::minutes(3)));
            clicker.Stop();
            application.ProcessMessages();
        }
        ASSERT_EQ(window.StatusLine().SimpleText(), kFinishedText);
        if (c.esc)
            ASSERT_LT(remote::ListCount(list), kDrawings);
        else
            ASSERT_EQ(remote::ListCount(list), kDrawings);
        const std::vector<std::wstring> sorted = remote::ListLines(list);

        // Clicks on a line that showed something else than the sorted results' line at its
        // place: there a position in the results would have named another file.
        int whileTheOrdersDiffered = 0;
        for (const Opened& open : opened) {
            ASSERT_GE(open.position, 0);
            std::optional<std::wstring> shown = PathShownIn(open.line);
            ASSERT_TRUE(shown);
            EXPECT_EQ(open.path, *shown) << "line " << open.position << " showed "
                                         << ::testing::PrintToString(open.line);
            if (static_cast<std::size_t>(open.position) < sorted.size() &&
                open.line != sorted[static_cast<std::size_t>(open.position)])
                ++whileTheOrdersDiffered;
        }
        EXPECT_FALSE(opened.empty());
        // Esc ends the search a moment after the first click, whose line may already be
        // where the sort puts it.
        if (!c.esc) {
            EXPECT_GT(whileTheOrdersDiffered, 0) << "no click came while the list still showed the old order ("
                                                 << opened.size() << " opened)";
        }
    }
}

}  // namespace
