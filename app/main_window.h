#pragma once
// The main window: ten folder boxes with their Browse buttons and the Start button on a
// top panel, the result list under them and the status line at the bottom. It lays them
// out at the window's scale and wires the search to them; what the user does with the
// lines is the result actions', and the settings file the window settings'.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/background_filter.h"
#include "app/background_search.h"
#include "app/order_holds.h"
#include "app/result_actions.h"
#include "app/result_list_adapter.h"
#include "app/window_settings.h"
#include "text/folder_boxes.h"
#include "results/collation_win.h"
#include "results/result_list.h"
#include "search/search_platform_win.h"
#include "settings/folder_line_win.h"
#include "shell/shell_open_win.h"
#include "winui/button.h"
#include "winui/edit.h"
#include "winui/file_dialog.h"
#include "winui/label.h"
#include "winui/form.h"
#include "winui/panel.h"
#include "winui/status_bar.h"
#include "winui/virtual_list.h"

// What the window calls outside the program: the system itself unless a test or a benchmark
// gives stand-ins, for a server that holds its calls or a volume without short names.
struct MainWindowPorts {
    // The search's file-system calls, shared by its reader threads: a call that a server
    // holds may return after the window went.
    std::shared_ptr<ReaderFileSystem> files = std::make_shared<WindowsReaderFileSystem>();
    // Opening a line, showing it in its folder and dragging lines.
    ResultHandOver handOver;
    // The close's calls for the short and long forms of folders.
    FolderLookups folderLookups;
    // Where the settings file is read and written.
    SettingsPlaces settingsPlaces;
};

class MainWindow final : public winui::Form {
public:
    explicit MainWindow(MainWindowPorts ports = {});
    ~MainWindow() override;

    // What the Start button does: a search over the folder boxes, on a thread of its own;
    // nothing while one runs.
    void StartSearch();
    // From Start until the search's sorted lines are shown (or an error ended it).
    bool Searching() const { return search_.Running(); }

    winui::Edit& FolderBox(int box) { return folderBoxes_[static_cast<std::size_t>(box - 1)]; }
    winui::StatusBar& StatusLine() { return statusLine_; }
    winui::VirtualList& ResultLines() { return resultLines_; }
    // Open, show in folder, copy, drag, the menu and the save, as the list's keys, clicks
    // and menu call them.
    ResultActions& Actions() { return actions_; }

    // The found lines in the order the search added them, whatever the filter shows (for
    // the benchmark, which checks the filter's counts against them).
    const ResultList& Results() const { return results_; }
    // What the last search's reader threads did (for the benchmark).
    const ReadAheadFigures& SearchReadAhead() const { return search_.Run().ReadAhead(); }

private:
    void OnShow() override;
    void OnClose() override;
    void OnEndSession() override;
    void OnResize(int clientWidth, int clientHeight) override;
    void OnSettingChange() override { searchSystem_.RefreshSeparators(); }
    void OnDpiChanged() override;
    void OnEscapePressed() override;
    void OnRefreshPressed() override { StartSearch(); }

    // Browse button `box` (1 to 10): lets the user pick a folder for that box.
    void BrowseForFolder(int box);

    // What the search hands over, on the window's thread.
    void ShowSearchProgress();
    // The search's newest status text, when it has one not yet shown, to be painted.
    void ShowSearchStatus();
    void FinishSearch(ResultList::Order order);
    void SearchFailed(std::exception_ptr error);

    // The filter box's text changed: the list narrows to the lines that hold it.
    void FilterChanged();
    void ShowFilterMatches(std::vector<std::uint32_t> added, bool appended, int widest);
    // "shown / whole" beside the filter box.
    void ShowFilterCount();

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
    WindowSettings::Boxes folderBoxes_;
    std::array<winui::Button, kFolderBoxCount> browseButtons_;
    winui::Button startButton_;
    winui::Label filterLabel_;
    winui::Edit filterBox_;
    winui::Label filterCount_;
    winui::FileDialogSettings browseDialog_;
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
    WindowSettings settings_;

    WindowsCollation collation_;
    ResultList results_{collation_};
    ResultListAdapter shownResults_{results_, resultLines_};
    OrderHolds orderHolds_{[this](ResultList::Order order) { FinishSearch(std::move(order)); }};
    ResultActions actions_;
    // Reads the result list's lines: it ends before they go.
    BackgroundFilter filter_;
    WindowsSearchThreadSystem searchSystem_;
    // Last, so that its thread ends before anything it uses goes.
    BackgroundSearch search_;
};
