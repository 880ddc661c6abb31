// The result list of the real program under the keyboard and the mouse wheel, as a user
// works a list: arrows, Page Up and Down, Home and End, a line's first characters, the
// keys that bring up the shortcut menu.
#include <gtest/gtest.h>

#include "probes/key_input.h"
#include "running_program.h"

namespace {

using namespace std::chrono_literals;

TEST(ResultListKeys, MoveTheSelectionAsInAnyList) {
    TempFolder tree;
    // Five lines of 1995, then forty of 2001: typing "2" goes to the first of 2001.
    for (int i = 0; i < 45; ++i) {
        std::wstring file = tree.MakeFile(L"d" + std::to_wstring(100 + i) + L".jww");
        SetLocalWriteTime(file, i < 5 ? 1995 : 2001, 1, 1 + i % 28, 0, 0, 0);
    }
    RunningProgram program;
    program.SetBoxText(1, tree.Path());
    ASSERT_TRUE(program.Search());
    HWND list = program.Controls().list;
    ASSERT_EQ(remote::ListCount(list), 45);

    // A click on the first line gives the list the keyboard focus and selects it.
    POINT first = remote::ListLinePoint(list, 0);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(first.x, first.y));
    SetForegroundWindow(program.Window());
    ASSERT_TRUE(remote::WaitUntil([&] { return GetForegroundWindow() == program.Window(); }, 5s));
    ASSERT_TRUE(remote::WaitUntil([&] { return program.FocusedWindow() == list; }, 5s));
    ASSERT_EQ(remote::ListSelected(list), 0);

    RECT client{};
    GetClientRect(list, &client);
    const int lineHeight = remote::ListLineRect(list, 1).top - remote::ListLineRect(list, 0).top;
    const int linesInView = client.bottom / lineHeight;
    ASSERT_LT(linesInView, 44) << "the list must be longer than its window";

    auto pressAndWait = [&](WORD key, auto expected) {
        const int before = remote::ListSelected(list);
        PressKey(key);
        return remote::WaitUntil([&] { return remote::ListSelected(list) != before && expected(remote::ListSelected(list)); },
                                 5s);
    };
    EXPECT_TRUE(pressAndWait(VK_DOWN, [](int at) { return at == 1; })) << "Down";
    EXPECT_TRUE(pressAndWait(VK_END, [](int at) { return at == 44; })) << "End";
    EXPECT_GE(remote::ListTopLine(list), 44 - linesInView) << "the last line is in view";
    EXPECT_TRUE(pressAndWait(VK_HOME, [](int at) { return at == 0; })) << "Home";
    EXPECT_EQ(remote::ListTopLine(list), 0);
    EXPECT_TRUE(pressAndWait(VK_NEXT, [&](int at) { return at >= linesInView - 2 && at <= linesInView; }))
        << "Page Down moves by a page";
    EXPECT_TRUE(pressAndWait(VK_PRIOR, [](int at) { return at == 0; })) << "Page Up";
    EXPECT_TRUE(pressAndWait('2', [](int at) { return at == 5; })) << "typing finds the first line of 2001";
    EXPECT_TRUE(remote::ListLine(list, 5).starts_with(L"2001/"));

    // The wheel scrolls the lines, not the selection.
    PressKey(VK_HOME);
    ASSERT_TRUE(remote::WaitUntil([&] { return remote::ListSelected(list) == 0; }, 5s));
    RECT screen = remote::WindowRect(list);
    PostMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                 MAKELPARAM(screen.left + 20, screen.top + 20));
    EXPECT_TRUE(remote::WaitUntil([&] { return remote::ListTopLine(list) > 0; }, 5s)) << "the wheel scrolls";
    EXPECT_EQ(remote::ListSelected(list), 0);

    // Shift+F10 and the menu key bring up the shortcut menu, which Esc closes again.
    const auto programsMenu = [&] {
        HWND menu = FindWindowW(L"#32768", nullptr);
        DWORD process = 0;
        if (menu) GetWindowThreadProcessId(menu, &process);
        return menu && IsWindowVisible(menu) && process == program.ProcessId();
    };
    for (bool shiftF10 : {true, false}) {
        SCOPED_TRACE(shiftF10 ? "Shift+F10" : "menu key");
        if (shiftF10)
            PressKeyWithShift(VK_F10);
        else
            PressKey(VK_APPS);
        EXPECT_TRUE(remote::WaitUntil(programsMenu, 5s));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(remote::WaitUntil([&] { return !programsMenu(); }, 5s));
    }
}

}  // namespace
