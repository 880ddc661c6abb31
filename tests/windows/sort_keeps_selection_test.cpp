// Lines that the user selects while a search runs are the files that Ctrl+C, a saved list
// and a drag act on after the search has put the list in order. The real main window runs
// in this process over a folder that a stand-in for the file system holds; a timer of the
// window's thread selects lines meanwhile, as clicks would.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/cp932_convert_win.h"
#include "probes/stalling_file_system.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "search_to_end.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

using namespace std::chrono_literals;

constexpr int kTopFiles = 12;

// Selects three lines once the top folder's lines are shown and the walk waits for the
// held folder, notes them, and lets the folder answer.
struct SelectDuringSearch {
    MainWindow* form = nullptr;
    StallingFileSystem* files = nullptr;
    std::vector<std::wstring> chosen;  // the lines selected, in the order shown then

    static SelectDuringSearch* current;
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
        SelectDuringSearch& self = *current;
        winui::VirtualList& list = self.form->ResultLines();
        if (!self.chosen.empty() || !self.files->Stalled() || list.Count() < kTopFiles) return;
        KillTimer(nullptr, timer);
        for (int position : {1, 4, 7}) {
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = position == 7 ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
            SendMessageW(list.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
            self.chosen.push_back(remote::ListLine(list.Handle(), position));
        }
        self.files->Release();
    }
};
SelectDuringSearch* SelectDuringSearch::current = nullptr;

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// kTopFiles drawings at the top, newest first in the order of their names, so that the sort
// turns them round; and b\b.jww in the folder that the tests hold.
// The path after a line's separator " ━━ ".
std::wstring PathShownIn(const std::wstring& line) {
    const std::wstring_view separator = L" \u2501\u2501 ";
    return line.substr(line.find(separator) + separator.size());
}

void MakeTopFolderAndHeldFolder(TempFolder& tree) {
    for (int i = 0; i < kTopFiles; ++i) {
        const std::wstring file = tree.MakeFile(L"f" + std::to_wstring(100 + i) + L".jww");
        SetLocalWriteTime(file, 2020 - i, 1, 1, 0, 0, 0);
    }
    tree.MakeFile(L"b\\b.jww");
}

TEST(SortKeepsSelection, LinesSelectedDuringASearchAreTheFilesCopiedAfterItsSort) {
    TempFolder tree;
    MakeTopFolderAndHeldFolder(tree);

    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    auto system = std::make_shared<WindowsReaderFileSystem>();
    StallingFileSystem files(*system, std::u16string(AsU16(tree.Path() + L"b\\")), 20s);
    MainWindowPorts ports;
    ports.files = Borrowed(files);
    MainWindow form(std::move(ports));
    form.Show(SW_SHOWNOACTIVATE);
    application.ProcessMessages();
    form.FolderBox(1).SetWideText(tree.Path());

    SelectDuringSearch selecting{&form, &files, {}};
    SelectDuringSearch::current = &selecting;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &SelectDuringSearch::OnTimer);
    EXPECT_TRUE(SearchToEnd(form, 60s));
    KillTimer(nullptr, timer);
    application.ProcessMessages();

    ASSERT_EQ(form.StatusLine().SimpleText(), kFinishedText);
    ASSERT_EQ(selecting.chosen.size(), 3u) << "the lines were not selected during the search";
    HWND list = form.ResultLines().Handle();
    ASSERT_EQ(remote::ListCount(list), kTopFiles + 1);
    std::vector<std::wstring> selected;
    for (std::size_t position : form.ResultLines().SelectedPositions())
        selected.push_back(remote::ListLine(list, static_cast<int>(position)));
    std::vector<std::wstring> chosen = selecting.chosen;
    std::sort(chosen.begin(), chosen.end());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, chosen);
    EXPECT_EQ(remote::ListLine(list, form.ResultLines().Focused()), selecting.chosen.back());

    // Ctrl+C copies the chosen files' paths, in the order the list now shows them.
    form.Actions().CopySelectedPaths();
    std::wstring expected;
    for (std::size_t position : form.ResultLines().SelectedPositions()) {
        if (!expected.empty()) expected += L"\r\n";
        expected += PathShownIn(remote::ListLine(list, static_cast<int>(position)));
    }
    EXPECT_EQ(ClipboardText(), expected);
    for (const std::wstring& line : selecting.chosen) {
        EXPECT_NE(ClipboardText().find(PathShownIn(line)), std::wstring::npos)
            << "a chosen file is missing from the copy";
    }
}

// The list's menu acts on the line it was opened for. A search that ends while the menu is
// up must not put its sorted order under it: the menu's Open would open whatever file the
// sort moved to that row. The order waits until the menu has gone.
TEST(SortKeepsSelection, TheSortedOrderWaitsUntilTheListsMenuHasGone) {
    TempFolder tree;
    MakeTopFolderAndHeldFolder(tree);

    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    auto system = std::make_shared<WindowsReaderFileSystem>();
    StallingFileSystem files(*system, std::u16string(AsU16(tree.Path() + L"b\\")), 20s);
    std::vector<std::wstring> opened;
    MainWindowPorts ports;
    ports.files = Borrowed(files);
    ports.handOver.openFile = [&](const std::wstring& path) { opened.push_back(path); };
    ports.handOver.showInFolder = [&](const std::wstring& path) { opened.push_back(L"shown " + path); };
    MainWindow form(std::move(ports));
    form.Show(SW_SHOW);
    SetForegroundWindow(form.Handle());
    application.ProcessMessages();
    form.FolderBox(1).SetWideText(tree.Path());
    HWND list = form.ResultLines().Handle();

    // Row 2 focused and its menu opened from the keyboard, once the top folder is listed.
    form.StartSearch();
    ASSERT_TRUE(PassMessagesUntil([&] { return files.Stalled() && form.ResultLines().Count() >= kTopFiles; }, 20s));
    constexpr int kRow = 2;
    const std::wstring lineAtMenu = remote::ListLine(list, kRow);
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, kRow, reinterpret_cast<LPARAM>(&item));
    SetFocus(list);
    // While the menu is up: the folder answers, the search ends, and a moment later the
    // menu's first item (Open) is chosen from the keyboard.
    struct DuringMenu {
        StallingFileSystem* files;
        MainWindow* form;
        HWND list;
        std::wstring lineAtEnd;  // row 2 as the menu is closed
        bool searchEnded = false;
        int ticks = 0;
    };
    static DuringMenu* during = nullptr;
    DuringMenu state{&files, &form, list, {}, false, 0};
    during = &state;
    const UINT_PTR menuTimer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
        DuringMenu& self = *during;
        HWND menu = remote::FindProcessWindow(GetCurrentProcessId(), L"#32768");
        if (!menu || !IsWindowVisible(menu)) return;
        if (++self.ticks == 1) self.files->Release();
        // The search's end comes to the window's thread as a task, which the menu's own
        // loop runs: a second later it has long arrived.
        if (self.ticks < 20) return;
        KillTimer(nullptr, timer);
        self.searchEnded = !self.files->Stalled();
        self.lineAtEnd = remote::ListLine(self.list, kRow);
        // The menu's loop takes the keys from the thread's queue; the first item is Open.
        PostMessageW(self.list, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(self.list, WM_KEYDOWN, VK_RETURN, 1);
    });
    PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
    EXPECT_TRUE(PassMessagesUntil([&] { return !form.Searching(); }, 30s));
    KillTimer(nullptr, menuTimer);

    EXPECT_TRUE(state.searchEnded) << "the held folder was not released during the menu";
    EXPECT_EQ(state.lineAtEnd, lineAtMenu) << "the sorted order came under the menu";
    EXPECT_EQ(opened, (std::vector<std::wstring>{PathShownIn(lineAtMenu)}))
        << "the menu's Open opened another file than its line's";
    EXPECT_EQ(form.StatusLine().SimpleText(), kFinishedText);
    EXPECT_NE(remote::ListLine(list, kRow), lineAtMenu) << "the list was sorted once the menu had gone";
}

}  // namespace
