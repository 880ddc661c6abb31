#include "bench/window_search.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>

#include "app/form_texts.h"
#include "app/main_window.h"
#include "bench/responsiveness.h"
#include "base/cp932_convert_win.h"
#include "search/search_texts.h"
#include "winui/application.h"

namespace {

std::unique_ptr<winui::Application> application;
std::unique_ptr<MainWindow> window;

// The lines as the list hands them out (LVM_GETITEMTEXTW), in code page 932 bytes.
std::size_t LineBytes(HWND list) {
    std::size_t bytes = 0;
    auto count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    std::wstring line(4096, L'\0');
    for (LRESULT index = 0; index < count; ++index) {
        LVITEMW item{};
        item.pszText = line.data();
        item.cchTextMax = static_cast<int>(line.size());
        auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        bytes += NarrowToCp932(std::wstring_view(line.data(), static_cast<std::size_t>(length))).size();
    }
    return bytes;
}

}  // namespace

WindowSearchBench::WindowSearchBench(LinuxPids pids) : pids_(pids) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    application = std::make_unique<winui::Application>();
    application->SetTitle(std::string(kApplicationTitle));
    window = std::make_unique<MainWindow>();
    window->Show(SW_SHOWNORMAL);
    application->ProcessMessages();
}

WindowSearchBench::~WindowSearchBench() {
    window.reset();
    application.reset();
}

void WindowSearchBench::UseFileSystemOf(std::shared_ptr<SearchPlatform> files) {
    window->UseFileSystemOf(std::move(files));
}

WindowSearchResult WindowSearchBench::Search(const std::wstring& folder, std::chrono::milliseconds escAfter) {
    using Clock = std::chrono::steady_clock;
    window->FolderBox(1).SetWideText(folder);
    application->ProcessMessages();

    WindowSearchResult result;
    const CpuWatch cpu(pids_);  // the watching thread's time counts whole, to be taken out
    ResponsivenessWatch watch(window->Handle(), escAfter);
    Clock::time_point start = Clock::now();
    window->StartSearch();
    Clock::time_point end = Clock::now();
    watch.Stop();
    result.cpu = cpu.Spent();
    result.watchCpuSeconds = watch.CpuSeconds();
    result.readAhead = window->SearchReadAhead();

    result.seconds = std::chrono::duration<double>(end - start).count();
    result.longestWait = watch.LongestWait();
    result.peakPrivateBytes = watch.PeakPrivateBytes();
    if (watch.EscPressed() != Clock::time_point{})
        result.escToFinishSeconds = std::chrono::duration<double>(end - watch.EscPressed()).count();
    result.finished = window->StatusLine().SimpleText() == kFinishedText;
    result.lines = static_cast<std::size_t>(window->ResultLines().Count());
    result.lineBytes = LineBytes(window->ResultLines().Handle());
    application->ProcessMessages();
    return result;
}
