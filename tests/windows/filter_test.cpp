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
    // The drawings of the test's tree, oldest first.
    virtual const std::vector<std::wstring>& Drawings() const { return kDrawings; }

    void SetUp() override {
        const std::vector<std::wstring>& drawings = Drawings();
        for (std::size_t i = 0; i < drawings.size(); ++i)
            SetLocalWriteTime(tree_.MakeFile(drawings[i]), 2001 + static_cast<int>(i), 1, 1, 0, 0, 0);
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

    // Empties the box and waits for every line: a case after it that shows fewer lines can
    // then only be reading its own text's, though its count be the case's before.
    void ShowEveryLineFirst() {
        SetWindowTextW(controls_.filterBox, L"");
        const std::size_t every = Drawings().size();
        ASSERT_TRUE(PassMessagesUntil([&] { return NamesShown().size() == every; }, 10s));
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

// Names with characters that code page 932 has no form for: the list shows each as "?",
// and the program keeps such a file's real path.
class RareCharacterFilterTest : public FilterTest {
protected:
    const std::vector<std::wstring>& Drawings() const override {
        static const std::vector<std::wstring> drawings = {L"caf\u00E9.jww", L"na\u00EFve.jww", L"plan.jww"};
        return drawings;
    }
};

// A text with such a character finds the lines that hold it as the name has it, the rest
// of the text folded as ever and the whole matched against the line (date, name, path); a
// "?" typed finds what the list shows as "?".
TEST_F(RareCharacterFilterTest, ACharacterOutsideCodePage932FindsItselfAndAQuestionMarkWhatShowsAsOne) {
    OpenWindow();
    ASSERT_TRUE(SearchToEnd(*form_));
    const std::wstring cafe = L"caf?.jww", naive = L"na?ve.jww";
    ASSERT_EQ(NamesShown(), (std::vector<std::wstring>{cafe, naive, L"plan.jww"}));

    struct Case {
        std::wstring text;
        std::wstring count;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {L"\u00E9", L"1 / 3", {cafe}},                   // é
        {L"\u00C9", L"1 / 3", {cafe}},                   // É: blind to case
        {L"\u00EF", L"1 / 3", {naive}},                  // ï
        {L"\u00FC", L"0 / 3", {}},                       // ü, in no name
        {L"caf\u00E9.jww", L"1 / 3", {cafe}},            // café.jww
        {L"\uFF23\uFF21\uFF26\u00C9", L"1 / 3", {cafe}},  // ＣＡＦÉ: width and case fold as ever
        {L"a\u00E9", L"0 / 3", {}},                      // aé: the text whole, in its order
        {L"\u00E9.jww ", L"1 / 3", {cafe}},              // the name's column, its padding after it
        {L"00 - caf\u00E9", L"1 / 3", {cafe}},           // the time before the name
        {L"?", L"2 / 3", {cafe, naive}},
        {L"f?", L"1 / 3", {cafe}},
        {L"", L"3 / 3", {cafe, naive, L"plan.jww"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << ", count " << c.count.c_str());
        ShowEveryLineFirst();
        ASSERT_TRUE(Filter(c.text, c.count)) << "the count says " << remote::WindowText(controls_.filterCount).c_str();
        EXPECT_TRUE(PassMessagesUntil([&] { return NamesShown() == c.names; }, 10s));
    }
}

// 𠮷 (U+20BB7), common in family names, lies beyond UTF-16's first plane: a surrogate pair,
// which the conversion to code page 932 makes one "?" or two, as the system chooses.
class SurrogatePairFilterTest : public FilterTest {
protected:
    const std::vector<std::wstring>& Drawings() const override {
        static const std::vector<std::wstring> drawings = {L"\U00020BB7\u7530.jww", L"\u5409\u7530.jww", L"\uD55C.jww"};
        return drawings;
    }
};

TEST_F(SurrogatePairFilterTest, ACharacterBeyondTheFirstPlaneFindsItself) {
    OpenWindow();
    ASSERT_TRUE(SearchToEnd(*form_));
    auto shown = [](const std::wstring& name) { return WidenCp932(NarrowToCp932(name)); };
    const std::wstring yoshida = shown(L"\U00020BB7\u7530.jww"), korean = shown(L"\uD55C.jww");
    ASSERT_EQ(NamesShown(), (std::vector<std::wstring>{yoshida, L"\u5409\u7530.jww", korean}));

    struct Case {
        std::wstring text;
        std::wstring count;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {L"\U00020BB7", L"1 / 3", {yoshida}},                                  // 𠮷
        {L"\U00020BB7\u7530.jww", L"1 / 3", {yoshida}},                      // 𠮷田.jww
        {L"\u7530", L"2 / 3", {yoshida, L"\u5409\u7530.jww"}},               // 田
        {L"\uD55C", L"1 / 3", {korean}},                                       // 한
        {L"?", L"2 / 3", {yoshida, korean}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << ", count " << c.count.c_str());
        ShowEveryLineFirst();
        ASSERT_TRUE(Filter(c.text, c.count)) << "the count says " << remote::WindowText(controls_.filterCount).c_str();
        EXPECT_TRUE(PassMessagesUntil([&] { return NamesShown() == c.names; }, 10s));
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
