// Times the main window's close, which writes the settings file, when the folders in its
// boxes lie on a server that stopped answering: every short- and long-form lookup is held
// for --stall seconds. For comparison, the close over foreign-named folders on a disk that
// answers and over names that code page 932 holds (no lookup at all).
//   close_bench [--runs N] [--stall SECONDS]
// Prints one figure a line, "name: value"; times in ms, the median and the longest of the
// runs: the folder lines alone, the settings file alone, and the whole close.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "probes/held_folder_lookups.h"
#include "settings/folder_lines_win.h"
#include "settings/settings_file_win.h"
#include "winui/application.h"

namespace {

using Clock = std::chrono::steady_clock;

std::wstring OwnSettingsPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring settings(path, length);
    return settings.substr(0, settings.rfind(L'.')) + L".dat";
}

// The bench's own settings file as it was before, put back at the end.
class KeptFile {
public:
    explicit KeptFile(std::wstring path) : path_(std::move(path)), bytes_(ReadSettingsFile(path_)) {}
    ~KeptFile() {
        if (bytes_) WriteSettingsFile(path_, *bytes_);
        else DeleteFileW(path_.c_str());
    }
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

private:
    std::wstring path_;
    std::optional<std::string> bytes_;
};

// A folder of the user's temporary folder with ten folders whose names code page 932 cannot
// hold, removed afterwards.
class ForeignFolders {
public:
    ForeignFolders() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"quillmere-close-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(root_.c_str(), nullptr);
        for (int box = 1; box <= kFolderBoxCount; ++box) {
            folders_.push_back(root_ + L"\uB3C4\uBA74 " + std::to_wstring(box) + L"\\");  // 도면 k
            CreateDirectoryW(folders_.back().c_str(), nullptr);
        }
    }
    ~ForeignFolders() {
        for (const std::wstring& folder : folders_) RemoveDirectoryW(folder.c_str());
        RemoveDirectoryW(root_.c_str());
    }
    ForeignFolders(const ForeignFolders&) = delete;
    ForeignFolders& operator=(const ForeignFolders&) = delete;
    const std::vector<std::wstring>& Folders() const { return folders_; }

private:
    std::wstring root_;
    std::vector<std::wstring> folders_;
};

struct Case {
    const char* name;
    std::vector<std::wstring> boxes;
    bool stalled = false;
};

struct Times {
    double lines = 0;  // the folder lines alone
    double write = 0;  // the settings file alone
    double close = 0;  // the whole close of the real window: both
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Times CloseOnce(winui::Application& application, const Case& c, std::chrono::seconds stall) {
    Times times;
    std::array<std::wstring, kFolderBoxCount> boxes;
    std::copy(c.boxes.begin(), c.boxes.end(), boxes.begin());
    auto server = std::make_shared<HeldFolderLookups>(stall);
    const FolderLookups lookups = c.stalled ? server->Lookups() : FolderLookups{};
    Clock::time_point start = Clock::now();
    FolderLinesFor(boxes, {}, kFolderLookupWait, lookups);
    times.lines = MsSince(start);
    start = Clock::now();
    WriteSettingsFile(OwnSettingsPath(), "192\r\n107\r\n696\r\n480\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    times.write = MsSince(start);

    MainWindowPorts ports;
    ports.folderLookups = lookups;
    MainWindow form(std::move(ports));
    form.Show(SW_SHOWNOACTIVATE);
    application.ProcessMessages();
    for (int box = 1; box <= kFolderBoxCount; ++box) form.FolderBox(box).SetWideText(c.boxes[box - 1]);
    // A close hides the window once the file is written; under Wine on a display with no
    // window manager that hide waits 2 s for the X server, a cost that Windows does not
    // have and that comes after the save: the window is hidden before the close is timed.
    ShowWindow(form.Handle(), SW_HIDE);
    application.ProcessMessages();
    start = Clock::now();
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    times.close = MsSince(start);
    server->Release();  // the lookups left running end now, each with its own share of the stand-in
    return times;
}

std::string Figures(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof(text), "median %.1f, longest %.1f", values[values.size() / 2], values.back());
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = 5;
    std::chrono::seconds stall{30};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::wcscmp(argv[i], L"--runs") == 0) runs = std::max(1, _wtoi(argv[i + 1]));
        if (std::wcscmp(argv[i], L"--stall") == 0) stall = std::chrono::seconds(_wtoi(argv[i + 1]));
    }
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    winui::Application application;
    KeptFile settings(OwnSettingsPath());
    ForeignFolders foreign;

    std::vector<std::wstring> plain;
    for (int box = 1; box <= kFolderBoxCount; ++box)
        plain.push_back(L"C:\\\u56F3\u9762\\" + std::to_wstring(box) + L"\\");
    const Case cases[] = {
        {"names code page 932 holds", plain},
        {"foreign names on a disk that answers", foreign.Folders()},
        {"foreign names on a server that stalls every lookup", foreign.Folders(), true},
    };
    std::printf("lookup wait ms: %lld\n", static_cast<long long>(kFolderLookupWait.count()));
    std::printf("stall s: %lld\n", static_cast<long long>(stall.count()));
    for (const Case& c : cases) {
        std::vector<double> lines, writes, closes;
        for (int run = 0; run < runs; ++run) {
            const Times times = CloseOnce(application, c, stall);
            lines.push_back(times.lines);
            writes.push_back(times.write);
            closes.push_back(times.close);
        }
        std::printf("folder lines ms, %s: %s\n", c.name, Figures(lines).c_str());
        std::printf("file write ms, %s: %s\n", c.name, Figures(writes).c_str());
        std::printf("close ms, %s: %s\n", c.name, Figures(closes).c_str());
        std::fflush(stdout);
    }
    return 0;
}
