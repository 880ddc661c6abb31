// The real main window closing over folders on a server that stopped answering: a stand-in
// holds every short- and long-form lookup for 8 s. The window answers meanwhile, and the
// settings are written at once with the lines that need no lookup.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/main_window.h"
#include "platform/scope_exit.h"
#include "probes/held_folder_lookups.h"
#include "settings/settings_file_win.h"
#include "winui/application.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The settings file beside this test program, which an in-process main window reads and writes.
std::wstring OwnSettingsPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring settings(path, length);
    return settings.substr(0, settings.rfind(L'.')) + L".dat";
}

TEST(SettingsCloseWindow, TheWindowAnswersWhileAServerHoldsEveryLookupAndTheFileIsWritten) {
    const std::wstring settingsPath = OwnSettingsPath();
    const std::optional<std::string> before = ReadSettingsFile(settingsPath);
    ScopeExit restore([&] {
        if (before) WriteSettingsFile(settingsPath, *before);
        else DeleteFileW(settingsPath.c_str());
    });
    // Box 1 was kept by its short form on a folder that does not answer now.
    const std::string header = "192\r\n107\r\n696\r\n480\r\n";
    WriteSettingsFile(settingsPath, header + "C:\\CAFE~1\\\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    auto server = std::make_shared<HeldFolderLookups>(8s);
    MainWindowPorts ports;
    ports.folderLookups = server->Lookups();
    MainWindow form(std::move(ports));
    form.Show(SW_SHOWNOACTIVATE);
    application.ProcessMessages();
    form.FolderBox(1).SetWideText(L"C:\\Caf\u00E9 \uD55C\uAE00\\");  // Café 한글, as the file's line shows it
    form.FolderBox(2).SetWideText(L"D:\\\uB3C4\uBA74\\");            // 도면, typed since
    form.FolderBox(3).SetWideText(L"C:\\plain\\");

    // From another thread, once a lookup is held: does the window answer a message?
    std::atomic<bool> done{false}, answered{false};
    std::atomic<int> heldWhenAnswered{0};
    std::thread asker([&] {
        const Clock::time_point giveUp = Clock::now() + 5s;
        while (server->Held() == 0 && Clock::now() < giveUp) std::this_thread::sleep_for(5ms);
        DWORD_PTR result = 0;
        answered = SendMessageTimeoutW(form.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 3000, &result) != 0;
        heldWhenAnswered = server->Held();
        server->Release();  // a close that waited for the lookups ends now
        done = true;
    });
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    while (!done) {
        application.ProcessMessages();
        std::this_thread::sleep_for(5ms);
    }
    asker.join();

    EXPECT_TRUE(answered) << "the window answered while the lookups were held";
    EXPECT_GT(heldWhenAnswered, 0) << "the lookups were still held then";
    EXPECT_EQ(ReadSettingsFile(settingsPath),
              header + "C:\\CAFE~1\\\r\n" + "D:\\??\\\r\n" + "C:\\plain\\\r\n" + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

}  // namespace
