// The real main window in this process, with a list that refuses more lines as a list
// that has run out of memory does: the error ends the search, and the status line must
// name the folder where it stopped.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <stdexcept>
#include <string_view>

#include "app/main_window.h"
#include "base/cp932_convert_win.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "temp_folder.h"
#include "winui/application.h"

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

    // The root's text is shown at once; the subfolder's follows it within a few
    // milliseconds, when the status line would wait for a tenth of a second to go by.
    EXPECT_THROW(window.StartSearch(), std::runtime_error);
    EXPECT_EQ(remote::StatusBarText(window.StatusLine().Handle()), SearchingText(tree.Path() + L"sub\\"));
    EXPECT_EQ(window.ResultLines().Count(), 1) << "the line of a.jww stays";

}

}  // namespace
