// The real program's main window, driven from this process by messages and keys.
#include <gtest/gtest.h>

#include <thread>

#include "running_program.h"

namespace {

using namespace std::chrono_literals;

RECT ClientRectInParent(HWND control) {
    RECT rect = remote::WindowRect(control);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ExpectRect(HWND control, int left, int top, int width, int height, const char* what) {
    RECT rect = ClientRectInParent(control);
    EXPECT_EQ(rect.left, left) << what;
    EXPECT_EQ(rect.top, top) << what;
    EXPECT_EQ(rect.right - rect.left, width) << what;
    EXPECT_EQ(rect.bottom - rect.top, height) << what;
}

void PressKeys(std::initializer_list<WORD> down, std::initializer_list<WORD> up) {
    std::vector<INPUT> inputs;
    for (WORD key : down) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (WORD key : up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool BringToFront(HWND window) {
    SetForegroundWindow(window);
    return remote::WaitUntil([&] { return GetForegroundWindow() == window; }, 5s);
}

TEST(MainWindowStartUp, OpensAsDesignedWithoutASettingsFile) {
    RunningProgram program;
    RECT bounds = remote::WindowRect(program.Window());
    EXPECT_EQ(bounds.left, 192);
    EXPECT_EQ(bounds.top, 107);
    EXPECT_EQ(bounds.right - bounds.left, 696);
    EXPECT_EQ(bounds.bottom - bounds.top, 480);
    EXPECT_EQ(remote::WindowText(program.Window()), L"Quillmere\u3000－JWW図面ファイルを探します！－");
    EXPECT_EQ(program.StatusText(), kPromptStatus);

    const remote::MainWindowControls& controls = program.Controls();
    EXPECT_EQ(remote::ClassName(controls.statusBar), L"msctls_statusbar32");
    EXPECT_EQ(remote::ClassName(controls.list), L"SysListView32");
    EXPECT_EQ(remote::ListCount(controls.list), 0);
    for (int number = 1; number <= 10; ++number) {
        HWND box = controls.edits[number - 1];
        HWND browse = controls.buttons[number - 1];
        SCOPED_TRACE(number);
        EXPECT_EQ(remote::ClassName(box), L"Edit");
        EXPECT_EQ(remote::WindowText(box), L"");
        EXPECT_EQ(remote::WindowText(browse), L"参照");
        int left = number % 2 == 1 ? 8 : 312;
        int top = 8 + 24 * ((number - 1) / 2);
        ExpectRect(box, left, top, 257, 21, "box");
        ExpectRect(browse, left + 256, top, 41, 22, "Browse button");
    }
    EXPECT_EQ(remote::WindowText(controls.buttons[10]), L"検索開始(&F)");
    ExpectRect(controls.buttons[10], 8, 128, 169, 33, "Start button");

    RECT client{};
    GetClientRect(program.Window(), &client);
    ExpectRect(controls.panel, 0, 0, client.right, 161, "panel");
    ExpectRect(controls.list, 0, 161, client.right, client.bottom - 161 - 19, "list");
    ExpectRect(controls.statusBar, 0, client.bottom - 19, client.right, 19, "status line");

    EXPECT_TRUE(remote::WaitUntil([&] { return program.FocusedWindow() == controls.edits[0]; }, 5s))
        << "the focus starts in the first folder box";
}

TEST(MainWindowStartUp, ResizingStretchesPanelAndListOnly) {
    RunningProgram program;
    SetWindowPos(program.Window(), nullptr, 0, 0, 900, 640, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(program.Window(), &client);
    const remote::MainWindowControls& controls = program.Controls();
    ExpectRect(controls.panel, 0, 0, client.right, 161, "panel");
    ExpectRect(controls.list, 0, 161, client.right, client.bottom - 161 - 19, "list");
    ExpectRect(controls.statusBar, 0, client.bottom - 19, client.right, 19, "status line");
    ExpectRect(controls.edits[1], 312, 8, 257, 21, "box 2 keeps its place");
    ExpectRect(controls.buttons[10], 8, 128, 169, 33, "Start keeps its place");
}

TEST(MainWindowStartUp, TabWalksBoxesButtonsStartFilterListAndBack) {
    RunningProgram program;
    const remote::MainWindowControls& controls = program.Controls();
    ASSERT_TRUE(BringToFront(program.Window()));
    ASSERT_TRUE(remote::WaitUntil([&] { return program.FocusedWindow() == controls.edits[0]; }, 5s));

    std::vector<HWND> expected;
    for (int number = 1; number <= 10; ++number) {
        if (number > 1) expected.push_back(controls.edits[number - 1]);
        expected.push_back(controls.buttons[number - 1]);
    }
    expected.push_back(controls.buttons[10]);
    expected.push_back(controls.filterBox);
    expected.push_back(controls.list);
    expected.push_back(controls.edits[0]);
    for (std::size_t step = 0; step < expected.size(); ++step) {
        PressKeys({VK_TAB}, {VK_TAB});
        ASSERT_TRUE(remote::WaitUntil([&] { return program.FocusedWindow() == expected[step]; }, 5s))
            << "Tab number " << step + 1 << " went to " << remote::ClassName(program.FocusedWindow()) << " "
            << remote::WindowText(program.FocusedWindow()).size();
    }
}

TEST(MainWindowStartUp, AltSTakesTheFocusToTheFilterBox) {
    RunningProgram program;
    const remote::MainWindowControls& controls = program.Controls();
    ASSERT_NE(controls.filterBox, nullptr);
    ASSERT_TRUE(BringToFront(program.Window()));
    PressKeys({VK_MENU, 'S'}, {'S', VK_MENU});
    EXPECT_TRUE(remote::WaitUntil([&] { return program.FocusedWindow() == controls.filterBox; }, 5s));
}

TEST(MainWindowStartUp, AltFStartsASearch) {
    RunningProgram program;
    TempFolder tree;
    tree.MakeFile(L"a.jww");
    program.SetBoxText(1, tree.Path());
    ASSERT_TRUE(BringToFront(program.Window()));
    PressKeys({VK_MENU, 'F'}, {'F', VK_MENU});
    ASSERT_TRUE(program.WaitForFinishingText());
    ASSERT_EQ(program.Lines().size(), 1u);
    EXPECT_NE(program.Lines()[0].find(tree.Path() + L"a.jww"), std::wstring::npos);
}

TEST(MainWindowSearch, StartListsTheTreeOldestFirst) {
    RunningProgram program;
    TempFolder tree;
    struct Drawing {
        const wchar_t* relative;
        int year, month, day, hour, minute, second;
    };
    const Drawing drawings[] = {
        {L"b.jww", 2004, 3, 9, 7, 5, 2},
        {L"住宅\\平面図.jww", 2004, 3, 9, 7, 5, 3},
        {L"住宅\\詳細\\A.jww", 2004, 3, 9, 7, 5, 2},
        {L"archive\\a.jww", 2003, 12, 1, 18, 30, 0},
        {L"archive\\a_drawing_name_of_forty_bytes_long__.jww", 2010, 1, 2, 3, 4, 5},
    };
    for (const Drawing& d : drawings)
        SetLocalWriteTime(tree.MakeFile(d.relative), d.year, d.month, d.day, d.hour, d.minute, d.second);
    tree.MakeFile(L"notes.txt");
    program.SetBoxText(3, tree.Path());

    ASSERT_TRUE(program.Search());
    const std::wstring& root = tree.Path();
    const std::wstring separator = L" ━━ ";
    std::vector<std::wstring> expected = {
        L"2003/12/01 18:30:00 - a.jww" + std::wstring(33, L' ') + separator + root + L"archive\\a.jww",
        L"2004/03/09 07:05:02 - A.jww" + std::wstring(33, L' ') + separator + root + L"住宅\\詳細\\A.jww",
        L"2004/03/09 07:05:02 - b.jww" + std::wstring(33, L' ') + separator + root + L"b.jww",
        L"2004/03/09 07:05:02 - 平面図.jww" + std::wstring(28, L' ') + separator + root + L"住宅\\平面図.jww",
        L"2010/01/02 03:04:04 - a_drawing_name_of_forty_bytes_long__.jww" + separator + root +
            L"archive\\a_drawing_name_of_forty_bytes_long__.jww",
    };
    EXPECT_EQ(program.Lines(), expected);
}

TEST(MainWindowSearch, EmptyBoxesEndWithAnEmptyListAndTheFinishingText) {
    RunningProgram program;
    EXPECT_TRUE(program.Search());
    EXPECT_TRUE(program.Lines().empty());
}

}  // namespace

namespace {

// A close during a search saves the settings at once and ends the program without waiting
// for the search to walk its tree or sort what it found.
TEST(MainWindowSearch, ACloseDuringASearchSavesAtOnceAndEndsTheProgramBeforeTheSearch) {
    using Clock = std::chrono::steady_clock;
    TempFolder tree;
    constexpr int kDrawings = 80000;
    if (!tree.RunLinuxScript("mkdir a b && seq 0 39999 | sed 's/$/.jww/; s/^/a\\/d/' | xargs touch &&"
                             " seq 0 39999 | sed 's/$/.jww/; s/^/b\\/d/' | xargs touch")) {
        for (int i = 0; i < kDrawings; ++i)
            tree.MakeFile(std::wstring(i % 2 ? L"a" : L"b") + L"\\d" + std::to_wstring(i / 2) + L".jww");
    }
    RunningProgram program;
    program.SetBoxText(1, tree.Path());
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(program.Search());
    const Clock::duration wholeSearch = Clock::now() - start;
    ASSERT_EQ(remote::ListCount(program.Controls().list), kDrawings);

    // The same search again, closed as soon as its first lines show.
    remote::SetStatusBarText(program.Controls().statusBar, L"");
    PostMessageW(program.Controls().buttons[10], BM_CLICK, 0, 0);
    ASSERT_TRUE(remote::WaitUntil([&] {
        const int lines = remote::ListCount(program.Controls().list);
        return lines > 0 && lines < kDrawings;
    }, 20s));
    ASSERT_NE(program.StatusText(), kFinishedStatus);
    const Clock::time_point closed = Clock::now();
    PostMessageW(program.Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(remote::WaitUntil([&] { return program.Exited(); }, 20s));
    const Clock::duration toExit = Clock::now() - closed;
    EXPECT_TRUE(program.SettingsBytes().has_value()) << "the settings were written";

    // The same close with no search: under Wine with no window manager a window on the
    // screen alone takes about 2 s to go.
    RunningProgram idle;
    const Clock::time_point idleClosed = Clock::now();
    ASSERT_TRUE(idle.CloseAndWait());
    const Clock::duration idleToExit = Clock::now() - idleClosed;
    auto ms = [](Clock::duration time) { return std::chrono::duration_cast<std::chrono::milliseconds>(time).count(); };
    EXPECT_LT(toExit, idleToExit + wholeSearch / 2)
        << "the program waited for the search: " << ms(toExit) << " ms to its end, " << ms(idleToExit)
        << " ms with no search; the whole search took " << ms(wholeSearch) << " ms";
}

}  // namespace
