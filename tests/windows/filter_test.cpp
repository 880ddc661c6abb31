// The filter box narrows the list to the lines that hold its text, blind to case, width
// and kana, and whatever the list does then acts on the lines shown. The real main window
// runs in this process over a folder of drawings.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/cp932_convert_win.h"
#include "probes/forwarding_file_system.h"
#include "probes/stalling_file_system.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "search_to_end.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

using namespace std::chrono_literals;

// Oldest first, so that the list shows them in this order.
const std::vector<std::wstring> kDrawings = {
    L"1F平面図.jww", L"2F平面図.jww", L"立面図.jww",  L"ﾍｲﾒﾝ.jww",
    L"へいめん.jww", L"PLAN.jww",     L"plan2.jww", L"section.jww",
};

// The name at the end of the line's full path.
std::wstring NameShownIn(const std::wstring& line) { return line.substr(line.rfind(L'\\') + 1); }

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < kDrawings.size(); ++i)
            SetLocalWriteTime(tree_.MakeFile(kDrawings[i]), 2001 + static_cast<int>(i), 1, 1, 0, 0, 0);
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
    }

    void OpenWindow(MainWindowPorts ports = {}) {
        form_ = std::make_unique<MainWindow>(std::move(ports));
        form_->Show(SW_SHOWNOACTIVATE);
        application_.ProcessMessages();
        form_->FolderBox(1).SetWideText(tree_.Path());
        controls_ = remote::FindMainWindowControls(form_->Handle());
        ASSERT_NE(controls_.filterBox, nullptr);
    }

    // The window's search reads the tree through a stand-in that holds the folder b\ (one
    // drawing) until it is released.
    void OpenWindowWithAHeldFolder() {
        tree_.MakeFile(L"b\\held.jww");
        heldFiles_ = std::make_unique<StallingFileSystem>(system_, std::u16string(AsU16(tree_.Path() + L"b\\")), 30s);
        MainWindowPorts ports;
        ports.files = Borrowed(*heldFiles_);
        OpenWindow(std::move(ports));
    }

    HWND List() const { return form_->ResultLines().Handle(); }

    std::vector<std::wstring> NamesShown() const {
        std::vector<std::wstring> names;
        for (const std::wstring& line : remote::ListLines(List())) names.push_back(NameShownIn(line));
        return names;
    }

    // Types `text` into the box and waits until the count beside it says `count` lines show.
    bool Filter(const std::wstring& text, const std::wstring& count) {
        SetWindowTextW(controls_.filterBox, text.c_str());
        return PassMessagesUntil([&] { return remote::WindowText(controls_.filterCount) == count; }, 10s);
    }

    TempFolder tree_;
    winui::Application application_;
    WindowsReaderFileSystem system_;
    std::unique_ptr<StallingFileSystem> heldFiles_;
    std::unique_ptr<StallingFileSystem> heldLater_;  // over heldFiles_
    std::unique_ptr<MainWindow> form_;  // goes before the stand-in it reads through
    remote::MainWindowControls controls_;
};

TEST_F(FilterTest, TheListShowsTheLinesThatHoldTheTextBlindToCaseWidthAndKana) {
    OpenWindow();
    ASSERT_TRUE(SearchToEnd(*form_));
    ASSERT_EQ(NamesShown(), kDrawings);
    EXPECT_EQ(remote::WindowText(controls_.filterCount), L"8 / 8");

    struct Case {
        std::wstring text;
        std::wstring count;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {L"平面図", L"2 / 8", {L"1F平面図.jww", L"2F平面図.jww"}},
        {L"ヘイメン", L"2 / 8", {L"ﾍｲﾒﾝ.jww", L"へいめん.jww"}},
        {L"plan", L"2 / 8", {L"PLAN.jww", L"plan2.jww"}},
        {L"ﾍｲﾒﾝ", L"2 / 8", {L"ﾍｲﾒﾝ.jww", L"へいめん.jww"}},
        {L"ＰＬＡＮ２", L"1 / 8", {L"plan2.jww"}},
        {L"面図", L"3 / 8", {L"1F平面図.jww", L"2F平面図.jww", L"立面図.jww"}},
        {L"平面図.jww", L"2 / 8", {L"1F平面図.jww", L"2F平面図.jww"}},  // narrows the last
        {L"2005/", L"1 / 8", {L"へいめん.jww"}},                          // the date too
        {L"no such drawing", L"0 / 8", {}},
        {L"", L"8 / 8", kDrawings},
    };
    // Each case shows other lines than the one before, so that the lines it waits for can
    // only be its own text's: the count beside the box changes with the lines, and two
    // texts in a row with one count would let the first text's lines pass for the second's.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter \"" << c.text.size() << " characters\", count " << c.count.c_str());
        ASSERT_TRUE(Filter(c.text, c.count)) << "the count says " << remote::WindowText(controls_.filterCount).c_str();
        EXPECT_TRUE(PassMessagesUntil([&] { return NamesShown() == c.names; }, 10s))
            << NarrowToCp932(NamesShown().empty() ? L"(none)" : NamesShown().front());
    }
}

TEST_F(FilterTest, OpenCopyAndSaveActOnTheLinesShownAndAHiddenLineLeavesTheSelection) {
    std::vector<std::wstring> opened;
    MainWindowPorts ports;
    ports.handOver.openFile = [&](const std::wstring& path) { opened.push_back(path); };
    OpenWindow(std::move(ports));
    ASSERT_TRUE(SearchToEnd(*form_));

    // 1F平面図 and 立面図 selected; the filter hides 立面図.
    remote::SelectListLine(List(), 0);
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(List(), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    ASSERT_TRUE(Filter(L"平面図", L"2 / 8"));
    ASSERT_EQ(form_->ResultLines().SelectedPositions(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(form_->ResultLines().Focused(), 0);

    // Row 1 is 2F平面図 now: the open hands its file over, not the list's second line.
    form_->Actions().Open(1);
    EXPECT_EQ(opened, (std::vector<std::wstring>{tree_.Path() + L"2F平面図.jww"}));

    // Ctrl+A then Ctrl+C: the two lines shown.
    form_->ResultLines().SelectAll();
    form_->Actions().CopySelectedPaths();
    std::wstring copied;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) copied = chars;
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    EXPECT_EQ(copied, tree_.Path() + L"1F平面図.jww\r\n" + tree_.Path() + L"2F平面図.jww");

    // Widening the filter again keeps the two selected and shows the others unselected.
    ASSERT_TRUE(Filter(L"", L"8 / 8"));
    EXPECT_EQ(form_->ResultLines().SelectedPositions(), (std::vector<std::size_t>{0, 1}));
}

// The list is as wide as the widest line the filter shows, measured in the list's font of
// the moment: a scale that changes the font changes the widths of the lines measured before.
TEST_F(FilterTest, TheListIsAsWideAsTheWidestLineShownInTheFontOfTheMoment) {
    OpenWindow();
    ASSERT_TRUE(SearchToEnd(*form_));
    winui::VirtualList& list = form_->ResultLines();
    auto widestShown = [&] {
        int widest = 0;
        for (const std::wstring& line : remote::ListLines(List()))
            widest = std::max(widest, list.LineWidths().Of(NarrowToCp932(line)));
        return widest;
    };

    ASSERT_TRUE(Filter(L"面図", L"3 / 8"));
    const int atDesign = widestShown();
    EXPECT_EQ(list.LongestLineWidth(), atDesign);

    RECT bounds{};
    GetWindowRect(form_->Handle(), &bounds);
    const int dpi = 2 * 96;
    bounds.right = bounds.left + 2 * (bounds.right - bounds.left);
    bounds.bottom = bounds.top + 2 * (bounds.bottom - bounds.top);
    SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&bounds));
    ASSERT_TRUE(Filter(L"平面図", L"2 / 8"));
    ASSERT_TRUE(Filter(L"面図", L"3 / 8"));
    EXPECT_GT(widestShown(), atDesign) << "the font grew with the scale";
    EXPECT_EQ(list.LongestLineWidth(), widestShown());
}

// A line the search adds just before its end, too soon after the window last looked at its
// progress to wake it again, still reaches the filter: the count at the end is the text's.
TEST_F(FilterTest, ALineAddedJustBeforeTheSearchEndsIsFiltered) {
    for (int i = 0; i < 60; ++i) tree_.MakeFile(L"a\\plan_" + std::to_wstring(i) + L".jww");
    tree_.MakeFile(L"b\\plan_b.jww");
    tree_.MakeFile(L"c\\plan_c.jww");
    heldFiles_ = std::make_unique<StallingFileSystem>(system_, std::u16string(AsU16(tree_.Path() + L"b\\")), 30s);
    heldLater_ = std::make_unique<StallingFileSystem>(*heldFiles_, std::u16string(AsU16(tree_.Path() + L"c\\")), 30s);
    MainWindowPorts ports;
    ports.files = Borrowed(*heldLater_);
    OpenWindow(std::move(ports));
    form_->StartSearch();
    ASSERT_TRUE(PassMessagesUntil([&] { return heldFiles_->Stalled() && form_->ResultLines().Count() == 68; }, 20s));
    ASSERT_TRUE(Filter(L"plan", L"62 / 68"));

    heldFiles_->Release();
    ASSERT_TRUE(PassMessagesUntil(
        [&] { return heldLater_->Stalled() && remote::WindowText(controls_.filterCount) == L"63 / 69"; }, 10s));
    heldLater_->Release();  // at once: its line comes within the tenth of a second the window waits between looks
    ASSERT_TRUE(PassMessagesUntil([&] { return !form_->Searching(); }, 10s));
    EXPECT_TRUE(PassMessagesUntil([&] { return remote::WindowText(controls_.filterCount) == L"64 / 70"; }, 5s))
        << "the count says " << remote::WindowText(controls_.filterCount).c_str();
    EXPECT_EQ(form_->ResultLines().Count(), 64);
}

// Esc in the filter box empties it and leaves the search alone; Esc again, with the box
// empty, stops the search as anywhere in the window.
TEST_F(FilterTest, EscEmptiesTheBoxFirstAndStopsTheSearchOnlyWhenItIsEmpty) {
    OpenWindowWithAHeldFolder();
    StallingFileSystem& files = *heldFiles_;
    form_->StartSearch();
    ASSERT_TRUE(PassMessagesUntil([&] { return files.Stalled() && form_->ResultLines().Count() == 8; }, 20s));

    ASSERT_TRUE(Filter(L"plan", L"2 / 8"));
    SetForegroundWindow(form_->Handle());
    SetFocus(controls_.filterBox);
    // As the keyboard hands the key to the box, through the program's own message loop.
    auto pressEsc = [&] {
        PostMessageW(controls_.filterBox, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(controls_.filterBox, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001));
        application_.ProcessMessages();
    };
    pressEsc();
    EXPECT_EQ(remote::WindowText(controls_.filterBox), L"");
    EXPECT_TRUE(PassMessagesUntil([&] { return remote::WindowText(controls_.filterCount) == L"8 / 8"; }, 10s));
    EXPECT_TRUE(form_->Searching()) << "the first Esc stopped the search";

    pressEsc();
    EXPECT_TRUE(PassMessagesUntil([&] { return !form_->Searching(); }, 10s)) << "the second Esc left the search going";
    files.Release();
    form_.reset();  // before the stand-in it reads through
}

// F5, as in Explorer, does what the Start button does, from any control; nothing while a
// search runs.
using RefreshKeyTest = FilterTest;

TEST_F(RefreshKeyTest, F5StartsTheSearchAndDoesNothingWhileOneRuns) {
    OpenWindowWithAHeldFolder();
    StallingFileSystem& files = *heldFiles_;
    auto pressF5 = [&](HWND control) {
        PostMessageW(control, WM_KEYDOWN, VK_F5, 1);
        PostMessageW(control, WM_KEYUP, VK_F5, static_cast<LPARAM>(0xC0000001));
        application_.ProcessMessages();
    };
    pressF5(controls_.edits[0]);
    ASSERT_TRUE(form_->Searching()) << "F5 started no search";
    ASSERT_TRUE(PassMessagesUntil([&] { return files.Stalled() && form_->ResultLines().Count() == 8; }, 20s));

    // A second F5 neither clears the list nor starts again: the held folder's line still comes.
    pressF5(List());
    EXPECT_EQ(form_->ResultLines().Count(), 8);
    files.Release();
    ASSERT_TRUE(PassMessagesUntil([&] { return !form_->Searching(); }, 20s));
    EXPECT_EQ(remote::ListCount(List()), 9);
    EXPECT_EQ(form_->StatusLine().SimpleText(), kFinishedText);
    form_.reset();  // before the stand-in it reads through
}

}  // namespace
