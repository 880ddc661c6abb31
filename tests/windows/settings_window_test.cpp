// The settings file as the real program reads it when it first shows its window and
// writes it when the window closes.
#include <gtest/gtest.h>

#include "base/cp932_convert_win.h"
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

std::string SettingsText(int left, int top, int width, int height) {
    std::string text;
    for (int number : {left, top, width, height}) text += std::to_string(number) + "\r\n";
    return text;
}

void ExpectBounds(HWND window, int left, int top, int width, int height) {
    RECT rect = remote::WindowRect(window);
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
}

TEST(SettingsAtClose, WritesTheWorkedExampleByteForByte) {
    ASSERT_EQ(kWorkedExample.size(), 60u);
    RunningProgram program;
    program.SetBoxText(1, L"C:\\図面\\");
    program.SetBoxText(3, L"D:\\Work\\jww\\");
    ASSERT_TRUE(program.CloseAndWait());
    EXPECT_EQ(program.SettingsBytes(), kWorkedExample);
}

TEST(SettingsAtClose, KeepsLongAndOddFolderTextsWhole) {
    const std::wstring longFolder = L"C:\\" + std::wstring(300, L'深') + L"\\";
    RunningProgram program;
    program.SetBoxText(2, longFolder);
    program.SetBoxText(10, L"  not a folder  ");
    ASSERT_TRUE(program.CloseAndWait());
    std::string expected = SettingsText(192, 107, 696, 480) + "\r\n" + NarrowToCp932(longFolder) + "\r\n" +
                           "\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + "  not a folder  \r\n";
    EXPECT_EQ(program.SettingsBytes(), expected);
}

TEST(SettingsAtClose, AMaximisedWindowStoresTheMaximisedRectangle) {
    RunningProgram program;
    ShowWindowAsync(program.Window(), SW_MAXIMIZE);
    ASSERT_TRUE(remote::WaitUntil([&] { return IsZoomed(program.Window()) != FALSE; }, 5s));
    RECT maximised{};
    ASSERT_TRUE(remote::WaitUntil([&] {
        maximised = remote::WindowRect(program.Window());
        return maximised.right - maximised.left > 696;
    }, 5s));
    ASSERT_TRUE(program.CloseAndWait());
    std::string expected = SettingsText(maximised.left, maximised.top, maximised.right - maximised.left,
                                        maximised.bottom - maximised.top);
    for (int box = 1; box <= 10; ++box) expected += "\r\n";
    EXPECT_EQ(program.SettingsBytes(), expected);
}

TEST(SettingsAtClose, AMinimisedWindowStoresItsRectangleFromBefore) {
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
    for (Case c : {Case{50, 60, 700, 500}, Case{-30, -12, 640, 400}}) {
        SCOPED_TRACE(c.left);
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

TEST(SettingsAtStart, ShownMinimisedLoadsWhenFirstRestored) {
    std::string settings = SettingsText(120, 80, 600, 420) + "C:\\Work\\\r\n";
    RunningProgram program({settings, SW_SHOWMINNOACTIVE, false, {}});
    ASSERT_TRUE(remote::WaitUntil([&] { return IsIconic(program.Window()) != FALSE; }, 10s));
    remote::MainWindowControls controls = remote::FindMainWindowControls(program.Window());
    EXPECT_EQ(remote::WindowText(controls.edits[0]), L"") << "nothing is loaded before the window is shown";

    PostMessageW(program.Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(remote::WaitUntil([&] { return !IsIconic(program.Window()); }, 10s));
    ASSERT_TRUE(remote::WaitUntil([&] { return remote::StatusBarText(controls.statusBar) == kPromptStatus; }, 10s));
    ExpectBounds(program.Window(), 120, 80, 600, 420);
    EXPECT_EQ(remote::WindowText(controls.edits[0]), L"C:\\Work\\");
}

TEST(SettingsAtClose, AWindowNeverShownLeavesTheFileAsItWas) {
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
    expected.replace(expected.find("\r\n\r\nD:") + 2, 2, "E:\\new\\\r\n");  // line 6 is box 2
    EXPECT_EQ(program.SettingsBytes(), expected);
}

}  // namespace
