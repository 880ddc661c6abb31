// Our window layer in this process: the application's report of an escaped error, its
// message pass, and the list on screen as a view of the result list.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/result_list_adapter.h"
#include "platform/cp932_convert_win.h"
#include "helper_thread.h"
#include "remote_window.h"
#include "results/collation_win.h"
#include "winui/application.h"
#include "winui/error_boundary.h"
#include "winui/font.h"
#include "winui/form.h"
#include "winui/status_bar.h"
#include "winui/virtual_list.h"

namespace {

using namespace std::chrono_literals;

class TestForm : public winui::Form {
public:
    TestForm() { Create({L"QuillmereTestForm", "test window", {40, 40, 300, 200}, 0}); }
    ~TestForm() override { Destroy(); }

    std::function<void()> onShow, onClose;
    std::function<void(int, int)> onResize;

private:
    void OnShow() override {
        if (onShow) onShow();
    }
    void OnClose() override {
        if (onClose) onClose();
    }
    void OnResize(int width, int height) override {
        if (onResize) onResize(width, height);
    }
};

struct ReportSeen {
    std::wstring text;
    bool hasIcon = false;
    bool ownerVisible = false;
};

// Waits on another thread for the report box, reads it and presses its OK button.
ReportSeen AnswerReport(HWND owner) {
    ReportSeen seen;
    HWND box = nullptr;
    remote::WaitUntil([&] { return (box = remote::FindTopWindow(L"#32770", L"Quillmere")) != nullptr; }, 20s);
    if (!box) return seen;
    seen.ownerVisible = IsWindowVisible(owner) != FALSE;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (remote::ClassName(child) != L"Static") continue;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            seen.hasIcon = true;
        else if (!remote::WindowText(child).empty())
            seen.text = remote::WindowText(child);
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    remote::WaitUntil([&] { return !IsWindow(box); }, 10s);
    return seen;
}

class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override { application.SetTitle("Quillmere"); }
    void TearDown() override {
        // A quit request left by a test must not end the next test's loop.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    winui::Application application;
};

TEST_F(WindowLayerTest, AnErrorFromAHandlerIsReportedAndTheProgramGoesOn) {
    TestForm form;
    int closes = 0;
    form.onClose = [&] {
        if (++closes == 1) throw winui::UserError("\x8d\x73\x82\xf0\x91\x7d\x93\xfc\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1");
    };
    ReportSeen seen;
    HelperThread user([&] {
        seen = AnswerReport(form.Handle());
        PostMessageW(form.Handle(), WM_CLOSE, 0, 0);  // the window still answers
    });
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    application.Run(form, SW_SHOWNOACTIVATE);
    user.Join();
    EXPECT_EQ(seen.text, L"行を挿入できません") << "the error's text, from code page 932";
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_EQ(closes, 2) << "the loop went on after the report";
}

TEST_F(WindowLayerTest, AnErrorFromOnShowIsReportedAndTheWindowStillComesUp) {
    TestForm form;
    form.onShow = [] { throw winui::UserError("show failed"); };
    ReportSeen seen;
    bool cameUp = false;
    HelperThread user([&] {
        seen = AnswerReport(form.Handle());
        cameUp = remote::WaitUntil([&] { return IsWindowVisible(form.Handle()) != FALSE; }, 10s);
        PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    });
    application.Run(form, SW_SHOWNOACTIVATE);
    user.Join();
    EXPECT_EQ(seen.text, L"show failed");
    EXPECT_FALSE(seen.ownerVisible) << "OnShow runs before the window comes up";
    EXPECT_TRUE(cameUp);
}

// An internal error's own text is English and means nothing to the user.
TEST_F(WindowLayerTest, AnInternalErrorIsReportedWithTheGeneralText) {
    TestForm form;
    form.onClose = [&] {
        form.onClose = nullptr;
        throw std::length_error("folder work list is full");
    };
    ReportSeen seen;
    HelperThread user([&] {
        seen = AnswerReport(form.Handle());
        PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    });
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    application.Run(form, SW_SHOWNOACTIVATE);
    user.Join();
    EXPECT_EQ(seen.text, L"予期しないエラーが発生しました");
}

TEST_F(WindowLayerTest, TheMessagePassHandlesEverythingAndOnlyNotesAQuit) {
    TestForm form;
    bool passedQuit = false, terminatedAfterPass = false, returned = false;
    form.onClose = [&] {
        form.onResize = [&](int width, int height) { passedQuit = width == 123 && height == 45; };
        PostQuitMessage(0);
        PostMessageW(form.Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(123, 45));
        application.ProcessMessages();
        terminatedAfterPass = application.Terminated();
        returned = true;  // the handler runs on to its end
    };
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    application.Run(form, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(passedQuit) << "a message behind the quit request was handled";
    EXPECT_TRUE(terminatedAfterPass);
    EXPECT_TRUE(returned);
}

// A search names folders faster than anyone reads, so the line shows at most one name a
// tenth of a second; the last name before the search falls silent (a server that stopped
// answering) must still reach the screen, though no message comes after it.
TEST_F(WindowLayerTest, AStatusTextHeldBackShowsOnceItsTenthHasPassedWithNothingElseComing) {
    TestForm form;
    winui::StatusBar line;
    line.Create(form.Handle(), {0, 160, 300, 20});
    form.Show(SW_SHOWNOACTIVATE);
    line.SetSimpleText("first");
    line.RepaintAtOnce();
    line.SetSimpleText("last");
    line.PaintPendingArea();  // just painted: held back
    const auto shown = [&] { return remote::StatusBarText(line.Handle()) == L"last"; };
    // Messages are passed as an idle window's loop passes them; nothing is posted meanwhile.
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!shown() && std::chrono::steady_clock::now() < giveUp) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        application.ProcessMessages();
    }
    EXPECT_TRUE(shown()) << "the line still shows " << NarrowToCp932(remote::StatusBarText(line.Handle()));
}

class FixedOrder : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
    void AppendSortKey(std::string_view line, std::string& key) const override { key.append(line); }
};

TEST_F(WindowLayerTest, TheListShowsTheResultListAndItsSelectionFollowsItsLines) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    TestForm form;
    winui::VirtualList list;
    list.Create(form.Handle(), {0, 0, 280, 150});
    FixedOrder order;
    ResultList results(order);
    ResultListAdapter listed(results, list);

    auto lines = [&] { return remote::ListLines(list.Handle()); };
    for (const char* line : {"c", "a", "\x95\x5c" /* 表 */, "b"}) results.Add({line, 0, u""});
    EXPECT_EQ(list.Count(), 0) << "appended lines wait until the window is told";
    list.LineAppended();
    EXPECT_EQ(list.Count(), 4) << "lines that land in view show at once";
    EXPECT_EQ(lines(), (std::vector<std::wstring>{L"c", L"a", L"表", L"b"}));
    remote::SelectListLine(list.Handle(), 1);

    results.Sort();
    EXPECT_EQ(lines(), (std::vector<std::wstring>{L"a", L"b", L"c", L"表"}));
    EXPECT_EQ(list.Selected(), 0) << "the selection stays on its line, not on its number";

    results.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Selected(), -1);

    // Once the view is full, lines below it wait for the next hand-over: a search pays no
    // redraw of the scroll bar for each.
    for (int i = 0; i < 30; ++i) results.Add({"line " + std::to_string(i), 0, u""});
    list.LineAppended();
    EXPECT_EQ(list.Count(), 30);
    for (int i = 30; i < 100; ++i) results.Add({"line " + std::to_string(i), 0, u""});
    list.LineAppended();
    EXPECT_EQ(list.Count(), 30);
    list.ShowPendingLines();
    EXPECT_EQ(list.Count(), 100);
    EXPECT_EQ(remote::ListLine(list.Handle(), 99), L"line 99");
}

// The result list shown in the list on a form of its own, lines in a fixed order.
struct ResultsOnAForm {
    ResultsOnAForm() {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        list.Create(form.Handle(), {0, 0, 280, 150});
    }
    TestForm form;
    winui::VirtualList list;
    FixedOrder order;
    ResultList results{order};
    ResultListAdapter listed{results, list};
};

// "000", "001", ...: lines that sort by their number.
std::string NumberedLine(int i) {
    char text[8];
    std::snprintf(text, sizeof(text), "%03d", i);
    return text;
}

// Lines `count` - 1 down to "000", added in that order: the sort turns the list round.
void AddNumberedLinesBackwards(ResultList& results, int count) {
    for (int i = count - 1; i >= 0; --i) results.Add({NumberedLine(i), 0, u""});
}

// Lines selected while a search adds them (Ctrl+click, Shift+click) are the files the
// user chose: when the end of the search puts the list in order, the selection, the focus
// and the anchor of the next Shift+click go with them, also to lines below the view.
TEST_F(WindowLayerTest, TheSelectionFocusAndAnchorFollowTheirLinesWhenTheListIsSorted) {
    ResultsOnAForm shown;
    winui::VirtualList& list = shown.list;
    ResultList& results = shown.results;
    constexpr int kLines = 200;
    AddNumberedLinesBackwards(results, kLines);
    list.ShowPendingLines();
    auto select = [&](int position, UINT state) {
        LVITEMW item{};
        item.stateMask = state;
        item.state = state;
        SendMessageW(list.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
    };
    // Lines "199", "196" and "010": the last at position 189.
    select(0, LVIS_SELECTED);
    select(3, LVIS_SELECTED);
    select(189, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list.Handle(), LVM_SETSELECTIONMARK, 0, 3);

    results.Sort();

    std::vector<std::wstring> selected;
    for (std::size_t position : list.SelectedPositions()) selected.push_back(remote::ListLine(list.Handle(), static_cast<int>(position)));
    EXPECT_EQ(selected, (std::vector<std::wstring>{L"010", L"196", L"199"}));
    EXPECT_EQ(remote::ListLine(list.Handle(), list.Focused()), L"010");
    EXPECT_EQ(remote::ListLine(list.Handle(), static_cast<int>(SendMessageW(list.Handle(), LVM_GETSELECTIONMARK, 0, 0))),
              L"196");

    // Every line selected stays so.
    list.SelectAll();
    results.Sort();
    EXPECT_EQ(list.SelectedCount(), static_cast<std::size_t>(kLines));
}

// After the sort a filter's lines, named by the order they were added, show in the list's
// order: a few of them as well as most.
TEST_F(WindowLayerTest, AFiltersLinesShowInTheSortedOrder) {
    ResultsOnAForm shown;
    ResultList& results = shown.results;
    constexpr int kLines = 200;
    AddNumberedLinesBackwards(results, kLines);  // line i added (kLines - 1 - i)-th
    results.Sort();
    auto addedOf = [](int i) { return static_cast<std::uint32_t>(kLines - 1 - i); };

    std::vector<std::uint32_t> few = {addedOf(150), addedOf(3), addedOf(77)};
    std::vector<std::uint32_t> most;
    for (int i = kLines - 1; i >= 0; --i)
        if (i % 7 != 0) most.push_back(addedOf(i));
    for (const std::vector<std::uint32_t>* added : {&few, &most}) {
        SCOPED_TRACE(added->size());
        shown.listed.ShowMatched(*added, false, -1);
        std::vector<std::wstring> expected;
        for (int i = 0; i < kLines; ++i)
            if (std::find(added->begin(), added->end(), addedOf(i)) != added->end()) expected.push_back(WidenCp932(NumberedLine(i)));
        EXPECT_EQ(remote::ListLines(shown.list.Handle()), expected);
    }
}

// A double-click whose first click came before the list was put in order and whose second
// came after would open the line that the sort moved under the pointer, a file the user
// never saw there: it opens nothing. One wholly before or after opens its line.
TEST_F(WindowLayerTest, ADoubleClickAcrossTheSortOpensNothingAndOneAfterItOpensItsLine) {
    ResultsOnAForm shown;
    shown.form.Show(SW_SHOWNOACTIVATE);
    winui::VirtualList& list = shown.list;
    ResultList& results = shown.results;
    for (const char* line : {"c", "b", "a"}) results.Add({line, 0, u""});
    list.ShowPendingLines();
    std::vector<std::wstring> opened;
    list.OnOpenLine = [&](int position) { opened.push_back(remote::ListLine(list.Handle(), position)); };
    const LPARAM firstRow = MAKELPARAM(12, list.LineHeight() / 2);
    // Posted: the list follows a button held down in a loop of its own, which must find
    // the button's release among the messages waiting.
    auto click = [&](UINT down) {
        PostMessageW(list.Handle(), down, MK_LBUTTON, firstRow);
        PostMessageW(list.Handle(), WM_LBUTTONUP, 0, firstRow);
        application.ProcessMessages();
    };

    click(WM_LBUTTONDOWN);
    results.Sort();
    click(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(opened.empty()) << "opened " << ::testing::PrintToString(opened);

    click(WM_LBUTTONDOWN);
    click(WM_LBUTTONDBLCLK);
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"a"}));
}

// The list draws its own rows, each as high as a list box with the same font makes its
// lines: the window keeps the look of a list box.
TEST_F(WindowLayerTest, TheListsLinesAreAsHighAsAListBoxsWithTheSameFont) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    TestForm form;
    FixedOrder order;
    for (int height : {-13, -20}) {
        SCOPED_TRACE(height);
        FontHandle font = winui::MakeFont("\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", height,
                                          SHIFTJIS_CHARSET);
        HWND listBox = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_HASSTRINGS, 0, 0, 100, 100, form.Handle(),
                                       nullptr, nullptr, nullptr);
        SendMessageW(listBox, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
        const auto listBoxLine = static_cast<int>(SendMessageW(listBox, LB_GETITEMHEIGHT, 0, 0));
        DestroyWindow(listBox);

        winui::VirtualList list;
        list.SetFont(font.Get());
        list.Create(form.Handle(), {0, 0, 280, 150});
        ResultList results(order);
        ResultListAdapter listed(results, list);
        for (const char* line : {"a", "b", "c"}) results.Add({line, 0, u""});
        list.ShowPendingLines();
        for (int position = 0; position < 3; ++position) {
            RECT rect = remote::ListLineRect(list.Handle(), position);
            EXPECT_EQ(rect.bottom - rect.top, listBoxLine);
            EXPECT_EQ(rect.top, listBoxLine * position);
        }
    }
}

// A list in the program's font on a shown form, with the width in pixels of a text in it.
struct WideLines : ResultsOnAForm {
    WideLines() {
        list.SetFont(font.Get());
        form.Show(SW_SHOWNOACTIVATE);
    }
    int TextWidth(const std::wstring& text) const {
        HDC dc = GetDC(list.Handle());
        HGDIOBJ old = SelectObject(dc, font.Get());
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(list.Handle(), dc);
        return size.cx;
    }
    int ColumnWidth() const { return static_cast<int>(SendMessageW(list.Handle(), LVM_GETCOLUMNWIDTH, 0, 0)); }
    int ClientWidth() const {
        RECT client{};
        GetClientRect(list.Handle(), &client);
        return client.right;
    }
    bool HasHorizontalBar() const { return (GetWindowLongW(list.Handle(), GWL_STYLE) & WS_HSCROLL) != 0; }
    int ScrolledBy() const { return GetScrollPos(list.Handle(), SB_HORZ); }

    FontHandle font = winui::MakeFont("\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", -13, SHIFTJIS_CHARSET);
};

// "C:\図面\" and a long name of kanji, kana and letters, ending in "末尾.jww".
std::string LongLine(int parts) {
    std::string line = "C:\\\x90\x7d\x96\xca\\";
    for (int i = 0; i < parts; ++i) line += "\x95\x5c\xb1\xb2plan-";  // 表ｱｲplan-
    return line + "\x96\x96\x94\xf6.jww";
}

// A line wider than the list: the list scrolls sideways, by the keyboard too, until its
// last characters show at the right edge, and not beyond; the rows draw the text where
// the list view has scrolled them.
TEST_F(WindowLayerTest, TheListScrollsSidewaysToTheEndOfItsLongestLine) {
    WideLines shown;
    winui::VirtualList& list = shown.list;
    const std::string line = LongLine(12);
    shown.results.Add({"short", 0, u""});
    shown.results.Add({line, 0, u""});
    list.ShowPendingLines();
    const int textWidth = shown.TextWidth(WidenCp932(line));
    ASSERT_GT(textWidth, 2 * shown.ClientWidth());
    EXPECT_EQ(list.LongestLineWidth(), textWidth) << "the table's estimate, against GDI's own measure";
    EXPECT_GE(shown.ColumnWidth(), textWidth + 1);
    EXPECT_LE(shown.ColumnWidth(), textWidth + 1 + shown.TextWidth(L"\u56f3"));
    ASSERT_TRUE(shown.HasHorizontalBar());
    SCROLLINFO range{};
    range.cbSize = sizeof(range);
    range.fMask = SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(list.Handle(), SB_HORZ, &range));
    EXPECT_EQ(range.nMax + 1, shown.ColumnWidth()) << "the scroll range is the column's width";

    SetFocus(list.Handle());
    auto press = [&](WPARAM key, int times) {
        for (int i = 0; i < times; ++i) PostMessageW(list.Handle(), WM_KEYDOWN, key, 1);
        application.ProcessMessages();
    };
    press(VK_RIGHT, 1);
    const int step = shown.ScrolledBy();
    EXPECT_GT(step, 0) << "Right scrolls";
    for (int scrolled = -1, rounds = 0; rounds < 100 && shown.ScrolledBy() != scrolled; ++rounds) {
        scrolled = shown.ScrolledBy();
        press(VK_RIGHT, 20);
    }
    const int end = shown.ColumnWidth() - shown.ClientWidth();
    EXPECT_EQ(shown.ScrolledBy(), end) << "Right scrolls to the column's end";
    EXPECT_EQ(remote::ListLineRect(list.Handle(), 1).left, -end) << "the list view moved its lines";
    EXPECT_EQ(list.Selected(), -1) << "Right scrolls and selects nothing";

    // The last characters are drawn at the right edge, nothing after them.
    UpdateWindow(list.Handle());
    const int textEnd = 1 + textWidth - end;
    const RECT row = remote::ListLineRect(list.Handle(), 1);
    auto inkBetween = [&](int left, int right) {
        HDC dc = GetDC(list.Handle());
        int ink = 0;
        for (int x = left; x < right; ++x)
            for (int y = row.top; y < row.bottom; ++y) ink += GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW);
        ReleaseDC(list.Handle(), dc);
        return ink;
    };
    EXPECT_GT(inkBetween(textEnd - shown.TextWidth(L"jww"), textEnd), 0) << "\"jww\" shows";
    EXPECT_EQ(inkBetween(textEnd + 1, shown.ClientWidth()), 0) << "the row ends with its text";

    press(VK_LEFT, 1);
    EXPECT_EQ(shown.ScrolledBy(), end - step) << "Left scrolls back";
}

// Explorer's detail view scrolls sideways with Left and Right, as Windows' list view does
// in report view; Wine's does nothing with them there. The list asks for the scroll itself
// (above): this shows what it makes up for.
TEST_F(WindowLayerTest, ThePlainListViewScrollsSidewaysWithRightOnWindowsOnly) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    TestForm form;
    form.Show(SW_SHOWNOACTIVATE);
    HWND view = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 0,
                                200, 100, form.Handle(), nullptr, nullptr, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 2000;
    SendMessageW(view, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"line");
    SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    SetFocus(view);
    PostMessageW(view, WM_KEYDOWN, VK_RIGHT, 1);
    application.ProcessMessages();
    const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (underWine)
        EXPECT_EQ(GetScrollPos(view, SB_HORZ), 0);
    else
        EXPECT_GT(GetScrollPos(view, SB_HORZ), 0);
    DestroyWindow(view);
}

// The column follows the widest line the list shows, however the lines came, and
// shrinks to the client area when none is wider.
TEST_F(WindowLayerTest, TheListIsAsWideAsTheLongestLineItShows) {
    WideLines shown;
    winui::VirtualList& list = shown.list;
    ResultList& results = shown.results;
    const std::string longLine = LongLine(12), longerLine = LongLine(20);
    const int longWidth = shown.TextWidth(WidenCp932(longLine)), longerWidth = shown.TextWidth(WidenCp932(longerLine));
    auto shortLines = [&](int count) {
        for (int i = 0; i < count; ++i) results.Add({"line " + std::to_string(i), 0, u""});
    };

    shortLines(3);
    list.LineAppended();
    EXPECT_EQ(shown.ColumnWidth(), shown.ClientWidth()) << "every line fits";
    EXPECT_FALSE(shown.HasHorizontalBar());

    results.Add({longLine, 0, u""});
    list.LineAppended();
    EXPECT_EQ(list.LongestLineWidth(), longWidth) << "a line in view widens the list at once";

    shortLines(40);
    list.LineAppended();
    results.Add({longerLine, 0, u""});
    list.LineAppended();
    EXPECT_EQ(list.LongestLineWidth(), longWidth) << "a line below the view waits with the count";
    list.ShowPendingLines();
    EXPECT_EQ(list.LongestLineWidth(), longerWidth);

    results.Clear();
    EXPECT_EQ(shown.ColumnWidth(), shown.ClientWidth()) << "a clear";
    EXPECT_FALSE(shown.HasHorizontalBar());

    // The sort puts a line the list had yet to show at the top: it is measured there.
    shortLines(40);
    list.ShowPendingLines();
    results.Add({"0 " + longLine, 0, u""});
    results.Sort();
    EXPECT_EQ(remote::ListLine(list.Handle(), 0), WidenCp932("0 " + longLine));
    EXPECT_EQ(list.LongestLineWidth(), shown.TextWidth(WidenCp932("0 " + longLine))) << "sorted";

    EXPECT_GE(shown.ColumnWidth(), list.LongestLineWidth() + 1);

    // A model that found the widest of another set of lines sets it.
    list.SetLongestLineWidth(10);
    EXPECT_EQ(shown.ColumnWidth(), shown.ClientWidth());
    EXPECT_FALSE(shown.HasHorizontalBar());
    list.SetLongestLineWidth(longWidth);
    EXPECT_EQ(shown.ColumnWidth(), longWidth + 1 + list.LineWidths().DoubleByteWidth() / 2);
    EXPECT_TRUE(shown.HasHorizontalBar());
}

// A filter hands the list another set of lines with the width of their widest: both scroll
// bars follow the new count and the new width, taken in one step.
TEST_F(WindowLayerTest, AFiltersLinesAndTheirWidthSetBothScrollBars) {
    WideLines shown;
    winui::VirtualList& list = shown.list;
    ResultList& results = shown.results;
    const std::string longLine = LongLine(20);
    const int longWidth = shown.TextWidth(WidenCp932(longLine));
    constexpr std::uint32_t kShortLines = 40;
    for (std::uint32_t i = 0; i < kShortLines; ++i) results.Add({"line " + std::to_string(i), 0, u""});
    results.Add({longLine, 0, u""});
    list.ShowPendingLines();
    auto verticalRange = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        GetScrollInfo(list.Handle(), SB_VERT, &info);
        return info;
    };

    const std::uint32_t longOnly[] = {kShortLines};
    shown.listed.ShowMatched(longOnly, false, longWidth);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(remote::ListLine(list.Handle(), 0), WidenCp932(longLine));
    EXPECT_EQ(shown.ColumnWidth(), longWidth + 1 + list.LineWidths().DoubleByteWidth() / 2);
    EXPECT_TRUE(shown.HasHorizontalBar());
    const SCROLLINFO one = verticalRange();
    EXPECT_LT(one.nMax - one.nMin + 1, static_cast<int>(one.nPage) + 1) << "one line has nothing to scroll";

    std::vector<std::uint32_t> shortOnes(kShortLines);
    for (std::uint32_t i = 0; i < kShortLines; ++i) shortOnes[i] = i;
    shown.listed.ShowMatched(shortOnes, false, shown.TextWidth(L"line 39"));
    EXPECT_EQ(list.Count(), static_cast<int>(kShortLines));
    EXPECT_EQ(shown.ColumnWidth(), shown.ClientWidth());
    EXPECT_FALSE(shown.HasHorizontalBar());
    const SCROLLINFO forty = verticalRange();
    EXPECT_EQ(forty.nMax - forty.nMin + 1, static_cast<int>(kShortLines)) << "the vertical bar spans the lines shown";
    EXPECT_LT(static_cast<int>(forty.nPage), static_cast<int>(kShortLines));
}

}  // namespace
