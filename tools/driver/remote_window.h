#pragma once
// Reading and driving the window of another process by messages, as automation tools do:
// the tests and tools/run work the real program this way. Each message waits a limited
// time for its answer, so that a test's thread never waits for ever on a window whose
// thread waits for it; a read that gets no answer gives nothing.

#include <windows.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace remote {

using namespace std::chrono_literals;

// Calls `condition` until it holds or `timeout` passes; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s);

// The visible top-level window of class `className` that belongs to the process, or null.
HWND FindProcessWindow(DWORD processId, const wchar_t* className);
// The first top-level window of that class and caption in any process, or null.
HWND FindTopWindow(const wchar_t* className, const wchar_t* caption = nullptr);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
void SetWindowTextRemote(HWND window, const std::wstring& text);

// The result list, a list view, read and worked with its standard messages. Those that
// carry a pointer (an item, a text, a rectangle) get a buffer made inside the list's
// process, as screen readers and automation tools do: the system carries no pointer of
// a list view message between processes.
int ListCount(HWND list);                        // LVM_GETITEMCOUNT
std::wstring ListLine(HWND list, int position);  // LVM_GETITEMTEXTW
std::vector<std::wstring> ListLines(HWND list);
int ListSelected(HWND list);                     // LVM_GETNEXTITEM, LVNI_SELECTED; -1 for none
void SelectListLine(HWND list, int position);    // LVM_SETITEMSTATE: selected and focused; -1 for none
int ListTopLine(HWND list);                      // LVM_GETTOPINDEX
RECT ListLineRect(HWND list, int position);      // LVM_GETITEMRECT, LVIR_BOUNDS, client coordinates
// Scrolls the line into view and gives the client point in its middle, a little in from the left.
POINT ListLinePoint(HWND list, int position);

// The size a button needs for its caption in its font (BCM_GETIDEALSIZE), asked in its process.
SIZE ButtonIdealSize(HWND button);

// The text of a status bar. SB_GETTEXT hands over a pointer that the system does not
// carry between processes, so the buffer is made inside the status bar's process.
std::wstring StatusBarText(HWND statusBar);
// Puts `text` in a status line of one text (a status bar in simple mode), as its program
// would: the next text its program sets shows, whatever it was before.
bool SetStatusBarText(HWND statusBar, const std::wstring& text);

// The controls of Quillmere's main window, found by their place among its children.
struct MainWindowControls {
    HWND statusBar = nullptr;
    HWND panel = nullptr;
    HWND list = nullptr;
    std::array<HWND, 10> edits{};
    std::array<HWND, 11> buttons{};  // the ten Browse buttons, then Start
    HWND filterBox = nullptr;        // after Start: the filter's label, its box, the count shown
    HWND filterCount = nullptr;
};
MainWindowControls FindMainWindowControls(HWND mainWindow);

// Makes the calling thread read every window in physical pixels, as a program aware of
// each monitor's scale does: otherwise Windows shows it the rectangles of a program at
// another scale shrunk or grown to its own. Nothing on systems without per-monitor scales.
void UsePhysicalPixels();

// Sends WM_DPICHANGED as Windows does when the window moves to a screen of another scale:
// the new dots per inch and the rectangle suggested there, put into the window's process.
void SendDpiChanged(HWND window, int dpi, const RECT& suggested);

// Screen rectangle of a window.
RECT WindowRect(HWND window);

}  // namespace remote
