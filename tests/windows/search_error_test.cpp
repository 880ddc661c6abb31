// The real main window in this process, with a list that refuses a line as a list that
// has run out of space does: the error ends the search, and the status line must name the
// folder where it stopped.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <stdexcept>
#include <string_view>

#include "app/Unit1.h"
#include "base/cp932_convert_win.h"
#include "remote_window.h"
#include "search/search_texts.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

WNDPROC listProcedure = nullptr;

// Refuses the line of any file named refused.jww.
LRESULT CALLBACK RefusingList(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == LB_INSERTSTRING || message == LB_ADDSTRING) &&
        std::wstring_view(reinterpret_cast<const wchar_t*>(lParam)).find(L"refused.jww") != std::wstring_view::npos)
        return LB_ERRSPACE;
    return CallWindowProcW(listProcedure, window, message, wParam, lParam);
}

std::wstring SearchingText(const std::wstring& folder) {
    return WidenCp932(kSearchingTextBefore) + folder + WidenCp932(kSearchingTextAfter);
}

TEST(SearchError, TheStatusLineShowsTheFolderWhereTheSearchStopped) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    TempFolder tree;
    tree.MakeFile(L"a.jww");
    tree.MakeFile(L"sub\\refused.jww");
    TForm1 form;
    listProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(form.ListBox1.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefusingList)));
    form.Edit1.SetWideText(tree.Path());

    // The root's text is shown at once; the subfolder's follows it within a few
    // milliseconds, when the status line would wait for a tenth of a second to go by.
    EXPECT_THROW(form.Button11Click(), std::runtime_error);
    EXPECT_EQ(remote::StatusBarText(form.StatusBar1.Handle()), SearchingText(tree.Path() + L"sub\\"));
    EXPECT_EQ(form.ListBox1.Count(), 1) << "the line of a.jww stays";
}

}  // namespace
