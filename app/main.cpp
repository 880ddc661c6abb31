// The program's entry: the application titled "Quillmere", its one window, the loop.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "app/main_window.h"
#include "app/form_texts.h"
#include "winui/application.h"
#include "winui/error_boundary.h"

namespace {

// The shell's open and the file dialog may call into COM on this thread.
class ComScope {
public:
    ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComScope() {
        if (initialised_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    ComScope com;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    winui::Application application;
    application.SetTitle(std::string(kApplicationTitle));
    winui::CallReportingErrors([&] {
        auto window = std::make_unique<MainWindow>();
        application.Run(*window, showCommand);
    });
    return 0;
}
