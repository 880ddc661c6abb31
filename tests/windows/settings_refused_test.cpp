// The real main window over a copy of the program in a folder the user may not write, as
// Program Files is to a standard user: what the window keeps at its close comes back at its
// next start. Wine runs the tests as root, who may write anywhere, so a stand-in refuses the
// write beside the program as Windows refuses it; every other write is the real one.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "platform/scope_exit.h"
#include "settings/settings_file_win.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
    }

    // The places of a program at <folder>quillmere.exe, the temporary folder's Program
    // Files\Quillmere unless told, with the write beside it refused when `refused`.
    SettingsPlaces Places(bool refused, const std::wstring& folder) const {
        SettingsPlaces places;
        places.locationsOf = [this, folder](const std::wstring&) {
            return SettingsLocationsIn(folder + L"quillmere.exe", roaming);
        };
        if (refused) {
            places.write = [folder](const std::wstring& path, std::string_view bytes) {
                if (path == folder + L"quillmere.dat") return SettingsWrite{ERROR_ACCESS_DENIED};
                return WriteSettingsFile(path, bytes);
            };
        }
        return places;
    }

    std::unique_ptr<MainWindow> Start(bool refused) { return Start(refused, programFolder); }
    std::unique_ptr<MainWindow> Start(bool refused, const std::wstring& folder) {
        MainWindowPorts ports;
        ports.settingsPlaces = Places(refused, folder);
        auto window = std::make_unique<MainWindow>(std::move(ports));
        window->Show(SW_SHOWNOACTIVATE);
        application.ProcessMessages();
        return window;
    }

    // Closes the window as its close box does, which keeps the settings before it returns.
    static void Close(MainWindow& window) { SendMessageW(window.Handle(), WM_CLOSE, 0, 0); }

    static RECT BoundsOf(const MainWindow& window) {
        RECT rect{};
        GetWindowRect(window.Handle(), &rect);
        return rect;
    }

    TempFolder temp;
    const std::wstring programFolder = temp.MakeFolder(L"Program Files\\Quillmere");
    const std::wstring roaming = temp.MakeFolder(L"Roaming");
    const std::wstring beside = programFolder + L"quillmere.dat";
    const std::wstring ours = SettingsLocationsIn(programFolder + L"quillmere.exe", roaming).applicationData;
    winui::Application application;
};

TEST_F(SettingsWindowTest, ABoxTypedAndAWindowMovedComeBackWhereTheProgramsFolderRefusesTheWrite) {
    const std::wstring folder = L"D:\\\u56F3\u9762\\";  // D:\図面\ .
    RECT moved{};
    {
        std::unique_ptr<MainWindow> window = Start(true);
        window->FolderBox(2).SetWideText(folder);
        SetWindowPos(window->Handle(), nullptr, 150, 120, 800, 560, SWP_NOZORDER | SWP_NOACTIVATE);
        moved = BoundsOf(*window);
        Close(*window);
    }
    EXPECT_EQ(GetFileAttributesW(beside.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing beside the program";
    ASSERT_TRUE(ReadSettingsFile(ours)) << "kept in the user's application data";

    std::unique_ptr<MainWindow> window = Start(true);
    EXPECT_EQ(window->FolderBox(2).WideText(), folder);
    const RECT bounds = BoundsOf(*window);
    EXPECT_EQ(bounds.left, moved.left);
    EXPECT_EQ(bounds.top, moved.top);
    EXPECT_EQ(bounds.right, moved.right);
    EXPECT_EQ(bounds.bottom, moved.bottom);
    Close(*window);
}

// The copy in Program Files keeps its folders in application data; a copy of the same name
// on the desktop, which keeps its own beside it, shows its own at its next start and keeps
// them at its close, and the first copy's stay as they were.
TEST_F(SettingsWindowTest, AnotherCopyOfTheSameNameNeitherShowsNorOverwritesTheseSettings) {
    const std::wstring desktop = temp.MakeFolder(L"Desktop\\Quillmere");
    {
        std::unique_ptr<MainWindow> window = Start(false, desktop);
        window->FolderBox(1).SetWideText(L"C:\\mine\\");
        Close(*window);
    }
    SetLocalWriteTime(desktop + L"quillmere.dat", 2020, 1, 1, 0, 0, 0);
    {
        std::unique_ptr<MainWindow> window = Start(true);
        window->FolderBox(1).SetWideText(L"D:\\Program Files copy\\");
        Close(*window);
    }
    {
        std::unique_ptr<MainWindow> window = Start(false, desktop);
        EXPECT_EQ(window->FolderBox(1).WideText(), L"C:\\mine\\");
        Close(*window);
    }
    const std::optional<std::string> kept = ReadSettingsFile(desktop + L"quillmere.dat");
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->find("C:\\mine\\\r\n"), std::string::npos);
    std::unique_ptr<MainWindow> window = Start(true);
    EXPECT_EQ(window->FolderBox(1).WideText(), L"D:\\Program Files copy\\");
    Close(*window);
}

TEST_F(SettingsWindowTest, AProgramFolderThatCanBeWrittenNeverGetsASecondFile) {
    std::unique_ptr<MainWindow> window = Start(false);
    window->FolderBox(1).SetWideText(L"C:\\plain\\");
    Close(*window);
    const std::optional<std::string> written = ReadSettingsFile(beside);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("C:\\plain\\\r\n"), std::string::npos);
    EXPECT_TRUE(NamesIn(roaming).empty()) << "no second file, nor its folder";
}

TEST_F(SettingsWindowTest, ASettingsFileMarkedReadOnlyIsReadAndNeverChanged) {
    const std::string fixed = "100\r\n80\r\n700\r\n500\r\nC:\\fixed\\\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    ASSERT_TRUE(WriteSettingsFile(beside, fixed));
    ASSERT_TRUE(SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_READONLY));
    ScopeExit writable(
        [&] { SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_NORMAL); });  // so that the folder can go
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the folder refuses writes" : "the folder may be written");
        std::unique_ptr<MainWindow> window = Start(refused);
        EXPECT_EQ(window->FolderBox(1).WideText(), L"C:\\fixed\\");
        window->FolderBox(1).SetWideText(L"C:\\changed\\");
        Close(*window);
        EXPECT_EQ(ReadSettingsFile(beside), fixed);
        EXPECT_TRUE(NamesIn(roaming).empty()) << "no second file";
    }
}

}  // namespace
