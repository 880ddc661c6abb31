// The settings file as the real program reads it when it first shows its window and
// writes it when the window closes.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/cp932_convert_win.h"
#include "running_program.h"

namespace {

using namespace std::chrono_literals;

// C:\図面\ in box 1 and D:\Work\jww\ in box 3 at the designed bounds: 60 bytes.
const std::string kWorkedExample =
    "192\r\n107\r\n696\r\n480\r\n"
    "C:\\\x90\x7d\x96\xca\\\r\n"
    "\r\n"
    "D:\\Work\\jww\\\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n";

// Builds the four bound lines that open a settings file, in the order left, top, width, height,
// each in decimal and ended by CRLF; std::to_string keeps a minus sign, so SettingsText(150, 90,
// 640, 420) gives "150\r\n90\r\n640\r\n420\r\n", 19 bytes.
std::string SettingsText(int left, int top, int width, int height) {
    std::string text;
    for (int number : {left, top, width, height}) text += std::to_string(number) + "\r\n";
    return text;
}

// Reads the running program's window rectangle through remote::WindowRect and compares the left
// and top edges directly, but width and height as right minus left and bottom minus top.
void ExpectBounds(HWND window, int left, int top, int width, int height) {
    RECT rect = remote::WindowRect(window);
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
}

TEST(SettingsAtClose, WritesTheWorkedExampleByteForByte) {
    // Checks the constant itself before anything runs: four bound lines of 5 bytes make 20, box 1
    // takes 10, the empty box 2 takes 2, box 3 takes 14 and the seven empty boxes 4 to 10 take 14,
    // for 60.
    ASSERT_EQ(kWorkedExample.size(), 60u);
    RunningProgram program;
    // Only boxes 1 and 3 are typed, so the close must write the designed bounds and eight empty
    // box lines exactly as in kWorkedExample.
    program.SetBoxText(1, L"C:\\図面\\");
    program.SetBoxText(3, L"D:\\Work\\jww\\");
    ASSERT_TRUE(program.CloseAndWait());
    EXPECT_EQ(program.SettingsBytes(), kWorkedExample);
}

TEST(SettingsAtClose, KeepsLongAndOddFolderTextsWhole) {
    // Box 2 gets 300 copies of one wide character between the backslashes and box 10 a text with
    // leading and trailing spaces, to show that neither a long line nor spaces are cut.
    const std::wstring longFolder = L"C:\\" + std::wstring(300, L'深') + L"\\";
    RunningProgram program;
    program.SetBoxText(2, longFolder);
    program.SetBoxText(10, L"  not a folder  ");
    ASSERT_TRUE(program.CloseAndWait());
    // The file has no left, top, width or height of its own to expect, so these are the designed
    // bounds: box 1 empty, box 2 in its code page 932 form, seven empty lines for boxes 3 to 9,
    // then box 10 with its spaces.
    std::string expected = SettingsText(192, 107, 696, 480) + "\r\n" + NarrowToCp932(longFolder) + "\r\n" +
                           "\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + "  not a folder  \r\n";
    EXPECT_EQ(program.SettingsBytes(), expected);
}

TEST(SettingsAtClose, AMaximisedWindowStoresTheMaximisedRectangle) {
    RunningProgram program;
    ShowWindowAsync(program.Window(), SW_MAXIMIZE);
    // ShowWindowAsync returns before the window changes, so the test waits first for the zoomed
    // state and then for a width beyond the designed 696, in case the rectangle changes after
    // IsZoomed turns true.
    ASSERT_TRUE(remote::WaitUntil([&] { return IsZoomed(program.Window()) != FALSE; }, 5s));
    RECT maximised{};
    ASSERT_TRUE(remote::WaitUntil([&] {
        maximised = remote::WindowRect(program.Window());
        return maximised.right - maximised.left > 696;
    }, 5s));
    ASSERT_TRUE(program.CloseAndWait());
    std::string expected = SettingsText(maximised.left, maximised.top, maximised.right - maximised.left,
                                        maximised.bottom - maximised.top);
    // No box was typed, so all ten box lines are empty CRLFs after the bound lines.
    for (int box = 1; box <= 10; ++box) expected += "\r\n";
    EXPECT_EQ(program.SettingsBytes(), expected);
}

TEST(SettingsAtClose, AMinimisedWindowStoresItsRectangleFromBefore) {
    // Starts from a file with its own bounds so that the rectangle from before the minimise is
    // known; only that prefix is compared, as the boxes are not under test.
    RunningProgram program({SettingsText(150, 90, 640, 420), -1, true, {}});
    ShowWindowAsync(program.Window(), SW_MINIMIZE);
    ASSERT_TRUE(remote::WaitUntil([&] { return IsIconic(program.Window()) != FALSE; }, 5s));
    ASSERT_TRUE(program.CloseAndWait());
    std::optional<std::string> bytes = program.SettingsBytes();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, SettingsText(150, 90, 640, 420).size()), SettingsText(150, 90, 640, 420));
}

TEST(SettingsAtClose, AWindowMaximisedThenMinimisedStoresTheMaximisedRectangle) {
    RunningProgram program({SettingsText(150, 90, 640, 420), -1, true, {}});
    ShowWindowAsync(program.Window(), SW_MAXIMIZE);
    RECT maximised{};
    ASSERT_TRUE(remote::WaitUntil([&] {
        maximised = remote::WindowRect(program.Window());
        // Both conditions are needed: the window must be zoomed and its rectangle must have grown
        // beyond the stored width of 640 before that rectangle is taken as the maximised one.
        return IsZoomed(program.Window()) && maximised.right - maximised.left > 640;
    }, 5s));
    ShowWindowAsync(program.Window(), SW_MINIMIZE);
    ASSERT_TRUE(remote::WaitUntil([&] { return IsIconic(program.Window()) != FALSE; }, 5s));
    ASSERT_TRUE(program.CloseAndWait());
    const std::string expected = SettingsText(maximised.left, maximised.top, maximised.right - maximised.left,
                                              maximised.bottom - maximised.top);
    std::optional<std::string> bytes = program.SettingsBytes();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, expected.size()), expected);
}

TEST(SettingsAtStart, AppliesBoundsAndBoxes) {
    struct Case {
        int left, top, width, height;
    };
    // The second case puts the window a little left of and above the screen's origin, to show that
    // negative numbers are read and applied unchanged.
    for (Case c : {Case{50, 60, 700, 500}, Case{-30, -12, 640, 400}}) {
        SCOPED_TRACE(c.left);
        // Only three box lines follow the bounds, so boxes 4 to 10 come up empty; box 3's spaces
        // are kept on reading as they are on writing.
        std::string settings = SettingsText(c.left, c.top, c.width, c.height) +
                               "C:\\\x90\x7d\x96\xca\\\r\n" /* C:\図面\ */ + "\r\n" + " x \r\n";
        RunningProgram program({settings, -1, true, {}});
        ExpectBounds(program.Window(), c.left, c.top, c.width, c.height);
        EXPECT_EQ(program.BoxText(1), L"C:\\図面\\");
        EXPECT_EQ(program.BoxText(2), L"");
        EXPECT_EQ(program.BoxText(3), L" x ");
        for (int number = 4; number <= 10; ++number) EXPECT_EQ(program.BoxText(number), L"");
        EXPECT_EQ(program.StatusText(), kPromptStatus);
    }
}

// The largest numbers the file can hold: the window's edges are worked out without
// overflow and held to what the system takes, and the close writes such a window back.
TEST(SettingsAtStart, BoundsBeyondTheSystemsCoordinatesGiveAWindowWithinThem) {
    const std::string largest = "2147483647\r\n";
    const std::string smallest = "-2147483648\r\n";
    // In the first case left plus width is beyond the range of int; in the second the edges lie at
    // the extremes on both sides; either way the window and the written numbers must fall within
    // the 16-bit coordinate range checked below.
    for (const std::string& settings : {largest + largest + largest + largest, smallest + smallest + largest + largest}) {
        SCOPED_TRACE(settings);
        RunningProgram program({settings, -1, true, {}});
        // The system may still widen the window to its smallest size.
        auto expectWindowWithinCoordinates = [](long long left, long long top, long long width, long long height) {
            EXPECT_GE(left, -32768);
            EXPECT_LE(left, 32767);
            EXPECT_GE(top, -32768);
            EXPECT_LE(top, 32767);
            EXPECT_GE(width, 0);
            EXPECT_LE(width, 32767);
            EXPECT_GE(height, 0);
            EXPECT_LE(height, 32767);
        };
        RECT rect = remote::WindowRect(program.Window());
        expectWindowWithinCoordinates(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        ASSERT_TRUE(program.CloseAndWait());
        std::optional<std::string> bytes = program.SettingsBytes();
        ASSERT_TRUE(bytes);
        long long left = 0, top = 0, width = 0, height = 0;
        // The scan reads into long long and treats CRLF as white space, so the four numbers at the
        // head of the written file can be tested against the same range as the live window.
        ASSERT_EQ(std::sscanf(bytes->c_str(), "%lld %lld %lld %lld", &left, &top, &width, &height), 4);
        expectWindowWithinCoordinates(left, top, width, height);
    }
}

// Bounds on no monitor (one unplugged since, a laptop away from its dock, a file edited
// by hand) would leave the window where the user cannot reach it: it comes to the nearest
// work area, its size kept where it fits, and the close keeps it where it came.
TEST(SettingsAtStart, AWindowOffEveryScreenComesToTheNearestWorkArea) {
    RECT work{};
    // SPI_GETWORKAREA gives the primary monitor's work area in screen coordinates, which fixes
    // every expected rectangle in the cases below.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    struct Case {
        const char* what;
        int left, top, width, height;
        RECT expected;
    };
    // A window beyond the bottom right keeps its size against the right and bottom edges, one
    // above and to the left keeps it against the left and top edges, and one larger than the work
    // area is given the whole of it.
    const Case cases[] = {
        {"beyond the screen's bottom right", 3000, 2500, 696, 480,
         {work.right - 696, work.bottom - 480, work.right, work.bottom}},
        {"above and left of the screen", -5000, -3000, 640, 400,
         {work.left, work.top, work.left + 640, work.top + 400}},
        {"larger than the screen, right of it", 9000, 100, 5000, 4000, work},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningProgram program({SettingsText(c.left, c.top, c.width, c.height), -1, true, {}});
        const RECT& e = c.expected;
        ExpectBounds(program.Window(), e.left, e.top, e.right - e.left, e.bottom - e.top);
        ASSERT_TRUE(program.CloseAndWait());
        std::optional<std::string> bytes = program.SettingsBytes();
        ASSERT_TRUE(bytes);
        const std::string kept = SettingsText(e.left, e.top, e.right - e.left, e.bottom - e.top);
        EXPECT_EQ(bytes->substr(0, kept.size()), kept) << "the close writes where the window is";
    }
}

TEST(SettingsAtStart, ShownMinimisedLoadsWhenFirstRestored) {
    std::string settings = SettingsText(120, 80, 600, 420) + "C:\\Work\\\r\n";
    RunningProgram program({settings, SW_SHOWMINNOACTIVE, false, {}});
    // The window is first shown minimised, and until it is restored box 1 must still be empty
    // although the file names a folder for it.
    ASSERT_TRUE(remote::WaitUntil([&] { return IsIconic(program.Window()) != FALSE; }, 10s));
    remote::MainWindowControls controls = remote::FindMainWindowControls(program.Window());
    EXPECT_EQ(remote::WindowText(controls.edits[0]), L"") << "nothing is loaded before the window is shown";

    // WM_SYSCOMMAND with SC_RESTORE is how the task bar restores a window; the prompt in the
    // status line is then awaited as the sign that the settings have been applied.
    PostMessageW(program.Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(remote::WaitUntil([&] { return !IsIconic(program.Window()); }, 10s));
    ASSERT_TRUE(remote::WaitUntil([&] { return remote::StatusBarText(controls.statusBar) == kPromptStatus; }, 10s));
    ExpectBounds(program.Window(), 120, 80, 600, 420);
    EXPECT_EQ(remote::WindowText(controls.edits[0]), L"C:\\Work\\");
}

// Restored by another program (ShowWindow, not the task bar): the controls fit the
// window's stored size, not the size it had before the settings were applied.
TEST(SettingsAtStart, ShownMinimisedAndRestoredByAnotherProgramLaysOutForTheStoredSize) {
    std::string settings = SettingsText(120, 80, 600, 420);
    RunningProgram program({settings, SW_SHOWMINNOACTIVE, false, {}});
    ASSERT_TRUE(remote::WaitUntil([&] { return IsIconic(program.Window()) != FALSE; }, 10s));
    remote::MainWindowControls controls = remote::FindMainWindowControls(program.Window());

    // The status prompt is awaited before the non-minimised state, and only then are the bounds
    // and layout checked.
    ShowWindowAsync(program.Window(), SW_RESTORE);
    ASSERT_TRUE(remote::WaitUntil([&] { return remote::StatusBarText(controls.statusBar) == kPromptStatus; }, 10s));
    ASSERT_TRUE(remote::WaitUntil([&] { return !IsIconic(program.Window()); }, 10s));
    ExpectBounds(program.Window(), 120, 80, 600, 420);
    RECT client{};
    GetClientRect(program.Window(), &client);
    RECT list = remote::WindowRect(controls.list);
    // MapWindowPoints with a null source turns the two screen corners into the main window's
    // client coordinates; the cast works because a RECT holds two POINTs one after the other.
    MapWindowPoints(nullptr, program.Window(), reinterpret_cast<POINT*>(&list), 2);
    EXPECT_EQ(list.left, 0);
    EXPECT_EQ(list.right, client.right) << "the list spans the client area's width";
    // The 19 is the status line's height as this layout expects it; the list must stop there and
    // the status line must reach the client area's bottom.
    EXPECT_EQ(list.bottom, client.bottom - 19) << "the list ends where the status line begins";
    RECT status = remote::WindowRect(controls.statusBar);
    MapWindowPoints(nullptr, program.Window(), reinterpret_cast<POINT*>(&status), 2);
    EXPECT_EQ(status.bottom, client.bottom);
}

// Signing out or shutting down ends the program without a close; the settings are kept
// all the same. A session end that another program refused keeps nothing yet.
TEST(SettingsAtSessionEnd, AreWrittenAsAtClose) {
    RunningProgram program({kWorkedExample, -1, true, {}});
    program.SetBoxText(2, L"C:\\typed\\");
    SetWindowPos(program.Window(), nullptr, 40, 30, 650, 430, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(remote::WaitUntil([&] { return remote::WindowRect(program.Window()).left == 40; }, 5s));

    // A nonzero answer to WM_QUERYENDSESSION means the program agrees; WM_ENDSESSION with FALSE
    // then says the session end was cancelled, so the file must still be kWorkedExample and the
    // program still running.
    EXPECT_NE(SendMessageW(program.Window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 0) << "the program agrees";
    SendMessageW(program.Window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(program.SettingsBytes(), kWorkedExample) << "a refused session end writes nothing";
    EXPECT_FALSE(program.Exited());

    DWORD_PTR answer = 0;
    // SendMessageTimeoutW bounds the wait at ten seconds; the expected file keeps box 1 and box 3
    // from kWorkedExample, takes the typed box 2 and the moved bounds.
    SendMessageTimeoutW(program.Window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &answer);
    std::string expected = SettingsText(40, 30, 650, 430) + "C:\\\x90\x7d\x96\xca\\\r\n" + "C:\\typed\\\r\n" +
                           "D:\\Work\\jww\\\r\n" + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    EXPECT_EQ(program.SettingsBytes(), expected);
    EXPECT_TRUE(remote::WaitUntil([&] { return program.Exited(); }, 10s)) << "the program ends as after a close";
}

TEST(SettingsAtClose, AWindowNeverShownLeavesTheFileAsItWas) {
    // Three numbers alone, not four bounds and ten boxes; since the window is closed without ever
    // being restored, the file must come back byte for byte.
    const std::string settings = "1\r\n2\r\n3\r\n";  // not a file the program would write
    RunningProgram program({settings, SW_SHOWMINNOACTIVE, false, {}});
    ASSERT_TRUE(remote::WaitUntil([&] { return IsIconic(program.Window()) != FALSE; }, 10s));
    ASSERT_TRUE(program.CloseAndWait());
    EXPECT_EQ(program.SettingsBytes(), settings);
}

}  // namespace

namespace {

// A program folder whose name has no code page 932 form still keeps its settings.
TEST(SettingsInAForeignFolder, AreReadAndWrittenBesideTheProgram) {
    RunningProgram::Options options;
    options.settingsBytes = kWorkedExample;
    options.folderName = L"\uD55C\uAE00 \u00E9";  // Korean and an accented letter
    RunningProgram program(options);
    EXPECT_EQ(program.BoxText(1), L"C:\\図面\\");
    program.SetBoxText(2, L"E:\\new\\");
    ASSERT_TRUE(program.CloseAndWait());
    std::string expected = kWorkedExample;
    // The search finds the end of box 1's line followed by the empty box 2 line; skipping 2 bytes
    // lands on that empty line, whose CRLF is replaced by the new text and its own CRLF.
    expected.replace(expected.find("\r\n\r\nD:") + 2, 2, "E:\\new\\\r\n");  // line 6 is box 2
    EXPECT_EQ(program.SettingsBytes(), expected);
}

// A folder whose name code page 932 cannot hold, typed into a box, is still there at the
// next start, and a search still finds its drawings.
TEST(SettingsInAForeignFolder, ABoxNamingOneIsThereAtTheNextStart) {
    TempFolder tree;
    const std::wstring foreign = tree.MakeFolder(L"Caf\u00E9 \uD55C\uAE00");  // Café 한글
    tree.MakeFile(L"Caf\u00E9 \uD55C\uAE00\\plan.jww");
    std::optional<std::string> bytes;
    {
        RunningProgram program;
        program.SetBoxText(1, foreign);
        ASSERT_TRUE(program.CloseAndWait());
        bytes = program.SettingsBytes();
    }
    ASSERT_TRUE(bytes);
    // A character with no form in the written text would show as a question mark, so none may
    // appear anywhere in the file.
    EXPECT_EQ(bytes->find('?'), std::string::npos) << "no character of the folder was lost";

    // The second program starts from the first one's bytes, so box 1 must give back the same
    // folder, and a search in it must find exactly the one plan.jww made above.
    RunningProgram program({*bytes, -1, true, {}});
    EXPECT_EQ(program.BoxText(1), foreign);
    ASSERT_TRUE(program.Search());
    const std::vector<std::wstring> lines = program.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(L"\\plan.jww"));
}

}  // namespace
