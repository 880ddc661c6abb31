#pragma once
// What the user can do with the result list's lines: open one, show it in its folder, copy
// the selected paths, drag the selected files out, the shortcut menu of all of these, and
// save the list as a CSV file.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/order_holds.h"
#include "app/result_list_adapter.h"
#include "results/result_list.h"
#include "shell/shell_open_win.h"
#include "winui/form.h"
#include "winui/thread_tasks.h"
#include "winui/virtual_list.h"

// Where the actions hand a line's file outside the program: the system's shell unless a test
// or a benchmark gives stand-ins (a volume or a server that holds its calls).
struct ResultHandOver {
    // The open, the show in a folder and the drag's naming of files.
    ShellCalls shell = SystemShellCalls();
    // Take the path of the line opened, or shown in its folder, in place of the shell (a
    // test's record of it); when empty, the shell is handed it on a thread of its own.
    std::function<void(const std::wstring& path)> openFile;
    std::function<void(const std::wstring& path)> showInFolder;
};

class ResultActions {
public:
    // `owner` owns every box, menu and dialog; `searching` tells whether a search still
    // fills the list. A menu, the save dialog and a drag hold the list's order in `holds`.
    // `shown` names the list's lines shown in each row of `lines`: every action acts on rows.
    ResultActions(const winui::Form& owner, const ResultList& results, const ResultListAdapter& shown,
                  winui::VirtualList& lines, OrderHolds& holds, std::function<bool()> searching,
                  ResultHandOver handOver);
    ResultActions(const ResultActions&) = delete;
    ResultActions& operator=(const ResultActions&) = delete;

    // Hands the file of the result line at `position` to the shell, as a double-click on
    // the line or Enter does; nothing for a position with no line.
    void Open(int position);
    // Opens the folder of the line's file in Explorer, the file selected.
    void ShowInFolder(int position);
    // Puts the full paths of the selected lines on the clipboard, one a line.
    void CopySelectedPaths();
    // Drags the selected lines' files out to another program.
    void DragSelectedFiles();
    // The shortcut menu for the line at `position` (-1 for none), with its corner at
    // `screenPoint`.
    void ShowMenu(int position, POINT screenPoint);
    // 一覧を保存...: the lines in `rows` (as a selection gives them; every line shown when
    // empty) saved as a CSV file where the user chooses. A save that
    // fails throws winui::UserError, which the error report shows the user.
    void SaveListAs(const std::vector<std::size_t>& rows);

private:
    // The path that opening the line hands to the shell.
    std::optional<std::wstring> PathAt(int position) const;
    // The full path that a copy, a drag and Explorer get.
    std::optional<std::wstring> FullPathAt(std::size_t position) const;
    std::vector<std::wstring> SelectedPaths() const;
    void OpenInBackground(const std::wstring& path);
    void ShowInFolderInBackground(const std::wstring& path);

    const winui::Form& owner_;
    const ResultList& results_;
    const ResultListAdapter& shown_;
    winui::VirtualList& lines_;
    OrderHolds& holds_;
    std::function<bool()> searching_;
    ResultHandOver handOver_;
    // What the shell's threads report back, shown on the window's thread.
    winui::ThreadTasks windowTasks_;
};
