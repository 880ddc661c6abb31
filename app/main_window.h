#pragma once
// The main window: ten folder boxes with their Browse buttons and the Start button on a
// top panel, the result list under them and the status line at the bottom.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/background_search.h"
#include "app/result_list_control.h"
#include "base/folder_boxes.h"
#include "results/collation_win.h"
#include "results/result_list.h"
#include "results/shell_open_win.h"
#include "search/search_platform_win.h"
#include "settings/folder_line_win.h"
#include "winui/button.h"
#include "winui/edit.h"
#include "winui/form.h"
#include "winui/open_file_dialog.h"
#include "winui/panel.h"
#include "winui/status_bar.h"
#include "winui/thread_tasks.h"
#include "winui/virtual_list.h"

class MainWindow final : public winui::Form {
public:
    MainWindow();
    ~MainWindow() override;

    // What the Start button does: a search over the folder boxes, on a thread of its own;
    // nothing while one runs.
    void StartSearch();
    // From Start until the search's sorted lines are shown (or an error ended it).
    bool Searching() const { return search_.Running(); }
    // Browse button `box` (1 to 10): lets the user pick a folder for that box.
    void BrowseForFolder(int box);
    // Hands the file of the result line at `position` to the shell, as a double-click on
    // the line or Enter does; nothing for a position with no line.
    void OpenResult(int position);
    // The result list's shortcut menu for the line at `position` (-1 for none), with its
    // corner at `screenPoint`.
    void ShowResultMenu(int position, POINT screenPoint);
    // Puts the full paths of the selected lines on the clipboard, one a line.
    void CopySelectedPaths();
    // Opens the folder of the line's file in Explorer, the file selected.
    void ShowResultInFolder(int position);
    // Drags the selected lines' files out to another program.
    void DragSelectedFiles();
    // 一覧を保存...: the lines at `positions` (positions in the list, as a selection gives
    // them; every line when empty) saved as a CSV file where the user chooses. A save that
    // fails throws winui::UserError, which the error report shows the user.
    void SaveListAs(const std::vector<std::size_t>& positions);

    winui::Edit& FolderBox(int box) { return folderBoxes_[static_cast<std::size_t>(box - 1)]; }
    winui::StatusBar& StatusLine() { return statusLine_; }
    winui::VirtualList& ResultLines() { return resultLines_; }

    // The search's file-system calls go to `files` (a test's stand-in for a server).
    void UseFileSystemOf(std::shared_ptr<ReaderFileSystem> files) { search_.Run().UseFileSystemOf(std::move(files)); }
    // What the last search's reader threads did (for the benchmark).
    const ReadAheadFigures& SearchReadAhead() const { return search_.Run().ReadAhead(); }
    // Opening a line, showing it in its folder and dragging lines call `calls` (a test's
    // stand-ins for a volume or a server).
    void UseShellOf(ShellCalls calls) { shell_ = std::move(calls); }

    // The close's calls for the short and long forms of folders go to `lookups`.
    void UseFolderLookupsOf(FolderLookups lookups) { folderLookups_ = std::move(lookups); }

    // Hands the file of a result line to the shell; a test may take the path instead.
    std::function<void(const std::wstring& path)> OpenFile;
    // Shows a result's file in its folder; a test may take the path instead.
    std::function<void(const std::wstring& path)> ShowFileInFolder;
    // What OpenFile and ShowFileInFolder do unless a test took them.
    void OpenInBackground(const std::wstring& path);
    void ShowInFolderInBackground(const std::wstring& path);

private:
    void LoadSettings(const std::wstring& path);
    void SaveSettings(const std::wstring& path);

    void OnShow() override;
    void OnClose() override;
    void OnEndSession() override;
    void OnResize(int clientWidth, int clientHeight) override;
    void OnSettingChange() override { searchSystem_.RefreshSeparators(); }
    void OnDpiChanged() override;
    void OnEscapePressed() override;

    // What the search hands over, on the window's thread.
    void ShowSearchProgress();
    // The search's newest status text, when it has one not yet shown, to be painted.
    void ShowSearchStatus();
    void FinishSearch(ResultList::Order order);
    void SearchFailed(std::exception_ptr error);
    // A menu, a dialog or a drag that acts on row positions holds the list's order: the
    // sorted order of a search that ends meanwhile waits until the last hold goes.
    class OrderHold {
    public:
        explicit OrderHold(MainWindow& window) : window_(window) { ++window_.orderHolds_; }
        ~OrderHold();
        OrderHold(const OrderHold&) = delete;
        OrderHold& operator=(const OrderHold&) = delete;

    private:
        MainWindow& window_;
    };

    // The path that opening the line hands to the shell.
    std::optional<std::wstring> PathAt(int position) const;
    // The full path that a copy, a drag and Explorer get.
    std::optional<std::wstring> FullPathAt(std::size_t position) const;
    std::vector<std::wstring> SelectedPaths() const;

    void CreateControls();
    void LayOutPanel();
    // A rectangle designed at 96 dpi, at the window's scale.
    winui::Rect Scaled(const winui::Rect& designed) const;
    int Scaled(int designed) const;

    // The controls, in creation order: the order of their windows, by which automation
    // finds them.
    winui::StatusBar statusLine_;
    winui::Panel topPanel_;
    winui::VirtualList resultLines_;
    std::array<winui::Edit, kFolderBoxCount> folderBoxes_;
    std::array<winui::Button, kFolderBoxCount> browseButtons_;
    winui::Button startButton_;
    winui::OpenFileDialogSettings browseDialog_;
    // Made for the window's scale, and again when it changes.
    struct Fonts {
        FontHandle window;  // the folder boxes and the list
        FontHandle browse;
        FontHandle start;
        FontHandle status;
    };
    Fonts FontsForDpi() const;
    void ApplyControlFonts(const Fonts& fonts);
    Fonts fonts_;

    // The executable's folder, ending with "\", as the system names it: the Browse dialog
    // must find it also where its name has no code page 932 form.
    std::wstring programFolder_;
    // The settings file beside the executable; empty until the window was first shown.
    std::wstring settingsPath_;
    // The folder lines as the settings file held them at the first show: a folder that
    // has neither a code page 932 name nor a short form is written back as it was read.
    std::array<std::string, kFolderBoxCount> loadedFolderLines_;
    FolderLookups folderLookups_;

    ShellCalls shell_ = SystemShellCalls();
    // What the shell's threads report back, shown on the window's thread.
    winui::ThreadTasks windowTasks_;

    WindowsCollation collation_;
    ResultList results_{collation_};
    ResultListControl shownResults_{results_, resultLines_};
    WindowsSearchThreadSystem searchSystem_;
    int orderHolds_ = 0;
    std::optional<ResultList::Order> heldOrder_;  // a search's end, waiting for the holds to go
    // The file-system calls have an object of their own, which the reader threads share: the
    // program may end while one of them waits on a server, and the call goes on when it returns.
    // Last, so that its thread ends before anything it uses goes.
    BackgroundSearch search_{results_, searchSystem_, std::make_shared<WindowsReaderFileSystem>(),
                             {[this] { ShowSearchProgress(); },
                              [this](ResultList::Order order) { FinishSearch(std::move(order)); },
                              [this](std::exception_ptr error) { SearchFailed(error); }}};
};
