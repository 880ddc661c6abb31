#include "bench/window_search.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>

#include "app/Unit1.h"
#include "app/form_texts.h"
#include "bench/responsiveness.h"
#include "base/cp932_convert_win.h"
#include "search/search_texts.h"
#include "winui/application.h"

namespace {

std::unique_ptr<winui::Application> application;
std::unique_ptr<TForm1> form;

std::size_t LineBytes(HWND list) {
    std::size_t bytes = 0;
    auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    std::wstring line;
    for (LRESULT index = 0; index < count; ++index) {
        line.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, index, 0)) + 1);
        auto length = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()));
        line.resize(static_cast<std::size_t>(length));
        bytes += NarrowToCp932(line).size();
    }
    return bytes;
}

}  // namespace

WindowSearchBench::WindowSearchBench() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    application = std::make_unique<winui::Application>();
    application->SetTitle(std::string(kApplicationTitle));
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->Show(SW_SHOWNORMAL);
    application->ProcessMessages();
}

WindowSearchBench::~WindowSearchBench() {
    Form1 = nullptr;
    form.reset();
    application.reset();
}

void WindowSearchBench::UseFileSystemOf(SearchPlatform& files) { form->UseFileSystemOf(files); }

WindowSearchResult WindowSearchBench::Search(const std::wstring& folder, std::chrono::milliseconds escAfter) {
    using Clock = std::chrono::steady_clock;
    form->Edit1.SetWideText(folder);
    application->ProcessMessages();

    WindowSearchResult result;
    ResponsivenessWatch watch(form->Handle(), escAfter);
    Clock::time_point start = Clock::now();
    SendMessageW(form->Button11.Handle(), BM_CLICK, 0, 0);
    Clock::time_point end = Clock::now();
    watch.Stop();

    result.seconds = std::chrono::duration<double>(end - start).count();
    result.longestWait = watch.LongestWait();
    result.peakPrivateBytes = watch.PeakPrivateBytes();
    if (watch.EscPressed() != Clock::time_point{})
        result.escToFinishSeconds = std::chrono::duration<double>(end - watch.EscPressed()).count();
    result.finished = form->StatusBar1.SimpleText() == kFinishedText;
    result.lines = static_cast<std::size_t>(SendMessageW(form->ListBox1.Handle(), LB_GETCOUNT, 0, 0));
    result.lineBytes = LineBytes(form->ListBox1.Handle());
    application->ProcessMessages();
    return result;
}
