// The real main window in this process, with a list that refuses more lines as a list
// that has run out of memory does: the error ends the search, and the status line must
// name the folder where it stopped.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <stdexcept>
#include <string_view>

#include "app/main_window.h"
#include "platform/cp932_convert_win.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "search_to_end.h"
#include "temp_folder.h"
#include "winui/application.h"
#include "winui/error_boundary.h"

namespace {

WNDPROC listProcedure = nullptr;

// Has no room for a second line.
LRESULT CALLBACK RefusingList(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LVM_SETITEMCOUNT && wParam > 1) return FALSE;
    return CallWindowProcW(listProcedure, window, message, wParam, lParam);
}

std::wstring SearchingText(const std::wstring& folder) {
    return WidenCp932(kSearchingTextBefore) + folder + WidenCp932(kSearchingTextAfter);
}

TEST(SearchError, TheStatusLineShowsTheFolderWhereTheSearchStopped) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    TempFolder tree;
    tree.MakeFile(L"a.jww");
    tree.MakeFile(L"sub\\refused.jww");
    MainWindow window;
    HWND list = window.ResultLines().Handle();
    listProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefusingList)));
    window.FolderBox(1).SetWideText(tree.Path());

    // The error is reported as any error that escapes the window's handlers is.
    static int reports = 0;
    reports = 0;
    winui::SetErrorReport([] { ++reports; });
    EXPECT_TRUE(SearchToEnd(window));
    winui::SetErrorReport(nullptr);
    EXPECT_EQ(reports, 1);
    // The subfolder's text shows at once, when the status line would wait for a tenth of a
    // second to go by.
    EXPECT_EQ(remote::StatusBarText(window.StatusLine().Handle()), SearchingText(tree.Path() + L"sub\\"));
    // The list keeps what it had room for: the line of a.jww, unless both lines came to it
    // at once.
    EXPECT_LE(window.ResultLines().Count(), 1);

}

}  // namespace
