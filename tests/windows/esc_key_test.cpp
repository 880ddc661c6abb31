// Esc stops a search only when the user presses it in the program's window. A press meant
// for another program's window, or the press that closes the list's menu, cancels a
// Browse dialog or a drag, is not for the search, also when the key is still down after
// they have gone. The real main window runs in this process over a folder that a stand-in
// for the file system holds, so that the search lasts while another thread acts as the user.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "app/main_window.h"
#include "platform/cp932_convert_win.h"
#include "probes/key_input.h"
#include "probes/stalling_file_system.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "search_to_end.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

using namespace std::chrono_literals;

// Esc pressed, held a moment as a hand holds it, and let go.
void PressEsc() {
    SendEscKey(true);
    Sleep(150);
    SendEscKey(false);
}

// What the window's thread is in, read without a message to it.
GUITHREADINFO GuiStateOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(thread, &info);
    return info;
}

// A window of another thread brought to the front, as another program's would be, with Esc
// pressed in it.
bool PressEscInAnotherWindow() {
    WindowHandle other(CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300,
                                       300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    auto pump = [] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    };
    SetForegroundWindow(other.Get());
    const bool inFront = remote::WaitUntil([&] {
        pump();
        return GetForegroundWindow() == other.Get();
    }, 5s);
    if (inFront) {
        SendEscKey(true);
        for (int i = 0; i < 15; ++i, Sleep(10)) pump();
        SendEscKey(false);
        for (int i = 0; i < 10; ++i, Sleep(10)) pump();
    }
    return inFront;
}

// What the user's thread works with, found before the search: that thread sends nothing to
// the window's, which may be waiting for it.
struct Window {
    DWORD thread = 0;
    HWND list = nullptr;
    POINT firstLine{};  // on the screen
    HWND browseButton = nullptr;
};

struct Case {
    const char* what;
    // Runs on a second thread while the search waits for the held folder; false when the
    // user's part could not be played (the test then fails on that).
    std::function<bool(const Window& window)> act;
    bool stops;
};

bool PressEscInTheWindow(const Window&) {
    PressEsc();
    return true;
}

// The menu of this process that is up, or null.
HWND MenuShown() {
    HWND menu = remote::FindProcessWindow(GetCurrentProcessId(), L"#32768");
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

bool CloseTheListsMenuWithEsc(const Window& window) {
    // The menu key's message, as the keyboard gives it.
    PostMessageW(window.list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.list), -1);
    if (!remote::WaitUntil([] { return MenuShown() != nullptr; }, 10s)) return false;
    SendEscKey(true);
    const bool closed = remote::WaitUntil([] { return MenuShown() == nullptr; }, 5s);
    Sleep(150);  // the key is still down once the menu has gone
    SendEscKey(false);
    // A menu that Esc did not close would hold the test's thread for good.
    if (!closed) PostMessageW(window.list, WM_CANCELMODE, 0, 0);
    return closed;
}

bool CancelABrowseDialogWithEsc(const Window& window) {
    PostMessageW(window.browseButton, BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    if (!remote::WaitUntil([&] { return (dialog = remote::FindProcessWindow(GetCurrentProcessId(), L"#32770")); }, 20s))
        return false;
    remote::WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5s);
    Sleep(300);  // the dialog has its controls and the focus
    SendEscKey(true);
    const bool closed = remote::WaitUntil([&] { return !IsWindow(dialog); }, 10s);
    Sleep(150);
    SendEscKey(false);
    if (!closed) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return closed;
}

bool CancelADragWithEsc(const Window& window) {
    // The first line, listed before the held folder, is dragged with the mouse.
    SetCursorPos(window.firstLine.x, window.firstLine.y);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(200);
    for (int step = 0; step < 6; ++step) {
        SendMouse(MOUSEEVENTF_MOVE, 6, 4);
        Sleep(60);
    }
    // A drag holds the mouse for a window of its own while it runs.
    const bool dragging = remote::WaitUntil([&] {
        HWND capture = GuiStateOf(window.thread).hwndCapture;
        return capture != nullptr && capture != window.list;
    }, 5s);
    if (dragging) {
        SendEscKey(true);
        remote::WaitUntil([&] { return GuiStateOf(window.thread).hwndCapture == nullptr; }, 5s);
        Sleep(150);
        SendEscKey(false);
    }
    SendMouse(MOUSEEVENTF_LEFTUP);
    return dragging;
}

TEST(EscKey, StopsTheSearchOnlyWhenPressedInTheProgramsWindowAndNotTakenByAMenuADialogOrADrag) {
    TempFolder tree;
    tree.MakeFile(L"top.jww");
    tree.MakeFile(L"b\\b.jww");
    tree.MakeFile(L"b\\c\\c.jww");

    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const bool com = SUCCEEDED(OleInitialize(nullptr));  // the drag's
    winui::Application application;
    auto system = std::make_shared<WindowsReaderFileSystem>();

    const Case cases[] = {
        {"Esc in the program's window", PressEscInTheWindow, true},
        {"Esc in another program's window", [](const Window&) { return PressEscInAnotherWindow(); }, false},
        {"Esc closes the list's menu", CloseTheListsMenuWithEsc, false},
        {"Esc cancels a Browse dialog", CancelABrowseDialogWithEsc, false},
        {"Esc cancels a drag", CancelADragWithEsc, false},
    };
    // A window for each case, made with the file system that holds the folder b.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StallingFileSystem files(*system, std::u16string(AsU16(tree.Path() + L"b\\")), 30s);
        MainWindowPorts ports;
        ports.files = Borrowed(files);
        MainWindow form(std::move(ports));
        form.Show(SW_SHOW);
        form.FolderBox(1).SetWideText(tree.Path());
        Window window{GetCurrentThreadId(), form.ResultLines().Handle(), {12, 0},
                      remote::FindMainWindowControls(form.Handle()).buttons[0]};
        SetForegroundWindow(form.Handle());
        SetFocus(form.ResultLines().Handle());
        application.ProcessMessages();

        window.firstLine = {12, form.ResultLines().LineHeight() / 2};
        ClientToScreen(window.list, &window.firstLine);

        std::atomic<bool> played{false};
        std::thread user([&] {
            if (!remote::WaitUntil([&] { return files.Stalled(); }, 20s)) return;
            played = c.act(window);
            Sleep(300);  // the search has had many polls to see a press
            files.Release();
        });
        EXPECT_TRUE(SearchToEnd(form, 60s));
        user.join();
        application.ProcessMessages();

        EXPECT_TRUE(played) << "the user's part could not be played";
        EXPECT_EQ(form.StatusLine().SimpleText(), kFinishedText);
        const std::size_t lines = remote::ListLines(form.ResultLines().Handle()).size();
        EXPECT_EQ(lines, c.stops ? 1u : 3u) << (c.stops ? "the search went on" : "the search was stopped");
        EXPECT_EQ(form.FolderBox(1).WideText(), tree.Path()) << "a cancelled Browse changes no box";
    }
    if (com) OleUninitialize();
}

}  // namespace
