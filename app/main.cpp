// The program's entry: the application titled "Quillmere", its one window, the loop.

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <memory>

#include "app/main_window.h"
#include "app/form_texts.h"
#include "winui/application.h"
#include "winui/error_boundary.h"

namespace {

// The shell's open and the file dialog call into COM on this thread, and dragging files
// out needs OLE's drag loop, which OleInitialize sets up with it.
class OleScope {
public:
    OleScope() : initialised_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleScope() {
        if (initialised_) OleUninitialize();
    }
    OleScope(const OleScope&) = delete;
    OleScope& operator=(const OleScope&) = delete;

private:
    bool initialised_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    OleScope ole;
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
