// Drives a running Quillmere for tools/run: fills a folder box and runs a search, or
// closes the program.
//   quillmere_driver search FOLDER   prints the window's screen rectangle once the search ended
//   quillmere_driver menu LINE       right-clicks the result line LINE (from 0), which opens its menu
//   quillmere_driver filter TEXT     types TEXT into the filter box and waits for the count beside it
//   quillmere_driver scroll-end      scrolls the list sideways to the end of its longest line
//   quillmere_driver close

#include <windows.h>

#include <cstdio>
#include <string>

#include "app/main_window_class.h"
#include "platform/cp932_convert_win.h"
#include "remote_window.h"
#include "search/search_texts.h"

namespace {

HWND WaitForMainWindow() {
    HWND window = nullptr;
    remote::WaitUntil([&] { return (window = remote::FindTopWindow(kMainWindowClass)) != nullptr && IsWindowVisible(window); },
                      std::chrono::seconds(60));
    return window;
}

int Search(const std::wstring& folder) {
    HWND window = WaitForMainWindow();
    if (!window) {
        std::fputs("no Quillmere window\n", stderr);
        return 1;
    }
    remote::MainWindowControls controls = remote::FindMainWindowControls(window);
    remote::SetWindowTextRemote(controls.edits[0], folder);
    PostMessageW(controls.buttons[10], BM_CLICK, 0, 0);
    std::wstring finished = WidenCp932(kFinishedText);
    if (!remote::WaitUntil([&] { return remote::StatusBarText(controls.statusBar) == finished; },
                           std::chrono::seconds(60))) {
        std::fputs("the search did not finish\n", stderr);
        return 1;
    }
    RECT rect = remote::WindowRect(window);
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return 0;
}

int Menu(int line) {
    HWND window = remote::FindTopWindow(kMainWindowClass);
    if (!window) return 1;
    HWND list = remote::FindMainWindowControls(window).list;
    if (line >= remote::ListCount(list)) return 1;
    SetForegroundWindow(window);
    POINT at = remote::ListLinePoint(list, line);
    PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    return remote::WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }, std::chrono::seconds(10)) ? 0 : 1;
}

int Filter(const std::wstring& text) {
    HWND window = remote::FindTopWindow(kMainWindowClass);
    if (!window) return 1;
    remote::MainWindowControls controls = remote::FindMainWindowControls(window);
    if (!controls.filterBox) return 1;
    const std::wstring before = remote::WindowText(controls.filterCount);
    remote::SetWindowTextRemote(controls.filterBox, text);
    return remote::WaitUntil([&] { return remote::WindowText(controls.filterCount) != before; }, std::chrono::seconds(10)) ? 0 : 1;
}

int ScrollToEnd() {
    HWND window = remote::FindTopWindow(kMainWindowClass);
    if (!window) return 1;
    HWND list = remote::FindMainWindowControls(window).list;
    // A page at a time, as clicks on the scroll bar's track would: more than enough pages.
    for (int page = 0; page < 100; ++page) PostMessageW(list, WM_HSCROLL, SB_PAGERIGHT, 0);
    return remote::WaitUntil([&] { return GetScrollPos(list, SB_HORZ) > 0; }, std::chrono::seconds(10)) ? 0 : 1;
}

int Close() {
    HWND window = remote::FindTopWindow(kMainWindowClass);
    if (!window) return 0;
    PostMessageW(window, WM_CLOSE, 0, 0);
    return remote::WaitUntil([&] { return !IsWindow(window); }, std::chrono::seconds(30)) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The window's rectangle is cropped from the screen's pixels at any display scale.
    remote::UsePhysicalPixels();
    std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"search" && argc == 3) return Search(argv[2]);
    if (command == L"menu" && argc == 3) return Menu(_wtoi(argv[2]));
    if (command == L"filter" && argc == 3) return Filter(argv[2]);
    if (command == L"scroll-end") return ScrollToEnd();
    if (command == L"close") return Close();
    std::fputs("usage: quillmere_driver search FOLDER | menu LINE | filter TEXT | scroll-end | close\n", stderr);
    return 2;
}
