#pragma once
// The main window: ten folder boxes with their Browse buttons and the Start button on a
// top panel, the result list under them and the status line at the bottom.

#include <array>
#include <functional>
#include <string>

#include "app/result_list_box.h"
#include "results/collation_win.h"
#include "results/result_list.h"
#include "search/folder_work_list.h"
#include "search/search_platform_win.h"
#include "search/search_run.h"
#include "winui/button.h"
#include "winui/edit.h"
#include "winui/form.h"
#include "winui/list_box.h"
#include "winui/open_file_dialog.h"
#include "winui/panel.h"
#include "winui/status_bar.h"

class TForm1 final : public winui::Form, private SearchWindow {
public:
    TForm1();
    ~TForm1() override;

    // The designed components, in creation order.
    winui::StatusBar StatusBar1{"StatusBar1"};
    winui::Panel Panel1{"Panel1"};
    winui::ListBox ListBox1{"ListBox1"};
    FolderWorkList TreeView1;  // the folder work list; never on screen
    winui::Edit Edit1{"Edit1"};
    winui::Button Button1{"Button1"};
    winui::Edit Edit2{"Edit2"};
    winui::Button Button2{"Button2"};
    winui::Edit Edit3{"Edit3"};
    winui::Button Button3{"Button3"};
    winui::Edit Edit4{"Edit4"};
    winui::Button Button4{"Button4"};
    winui::Edit Edit5{"Edit5"};
    winui::Button Button5{"Button5"};
    winui::Edit Edit6{"Edit6"};
    winui::Button Button6{"Button6"};
    winui::Edit Edit7{"Edit7"};
    winui::Button Button7{"Button7"};
    winui::Edit Edit8{"Edit8"};
    winui::Button Button8{"Button8"};
    winui::Edit Edit9{"Edit9"};
    winui::Button Button9{"Button9"};
    winui::Edit Edit10{"Edit10"};
    winui::Button Button10{"Button10"};
    winui::Button Button11{"Button11"};
    winui::OpenFileDialogSettings OpenDialog1;

    void FormShow();
    void FormClose();
    void Button1Click(winui::Button& sender);
    void Button11Click();
    void ListBox1DblClick();

    // The search's file-system calls go to `files` (a test's stand-in for a server).
    void UseFileSystemOf(SearchPlatform& files) { search_.UseFileSystemOf(files); }

    // Hands the file of a result line to the shell; a test may take the path instead.
    std::function<void(const std::wstring& path)> OpenFile;

private:
    void LoadSettings(const std::wstring& path);
    void SaveSettings(const std::wstring& path);

    void OnShow() override { FormShow(); }
    void OnClose() override { FormClose(); }
    void OnEndSession() override;
    void OnResize(int clientWidth, int clientHeight) override;
    void OnSettingChange() override { platform_.RefreshSeparators(); }

    std::u16string BoxText(int number) override;
    void ShowStatus(std::string_view text, StatusPaint paint) override;

    void CreateComponents();
    void WireEvents();
    winui::Edit& Box(int number) { return *boxes_[static_cast<std::size_t>(number - 1)]; }
    void PassMessages();

    // The executable's folder, ending with "\", as the system names it: the Browse dialog
    // must find it also where its name has no code page 932 form.
    std::wstring AppDir;
    std::string SettingsFile;  // empty until the window was first shown
    // The same path as the system names it: a folder name outside code page 932 has no
    // form in SettingsFile, and the settings must still be found there.
    std::wstring SettingsFileWide;
    bool Aborted = false;
    // The folder lines as the settings file held them at the first show: a folder that
    // has neither a code page 932 name nor a short form is written back as it was read.
    std::array<std::string, kFolderBoxCount> loadedFolderLines_;

    std::array<winui::Edit*, kFolderBoxCount> boxes_{&Edit1, &Edit2, &Edit3, &Edit4, &Edit5,
                                                    &Edit6, &Edit7, &Edit8, &Edit9, &Edit10};
    std::array<winui::Button*, kFolderBoxCount> browseButtons_{&Button1, &Button2, &Button3, &Button4, &Button5,
                                                              &Button6, &Button7, &Button8, &Button9, &Button10};
    FontHandle formFont_;
    FontHandle browseFont_;
    FontHandle startFont_;
    WindowsCollation collation_;
    ResultList results_{collation_};
    ResultListBox listedResults_{results_, ListBox1};
    WindowsSearchPlatform platform_{[this] { PassMessages(); }};
    SearchRun search_{*this, platform_, TreeView1, results_, Aborted};
};

// The one main window of the program.
extern TForm1* Form1;
