#include "winui/application.h"

#include "platform/cp932_convert_win.h"
#include "winui/error_boundary.h"
#include "winui/form.h"

namespace winui {

namespace {

// 予期しないエラーが発生しました: an error that carries no text for the user.
constexpr std::string_view kUnknownErrorText =
    "\x97\x5c\x8a\xfa\x82\xb5\x82\xc8\x82\xa2\x83\x47\x83\x89\x81\x5b\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xdc"
    "\x82\xb5\x82\xbd";

}  // namespace

Application* Application::current_ = nullptr;

Application::Application() {
    current_ = this;
    SetErrorReport([] { current_->ShowCurrentException(); });
}

Application::~Application() {
    if (current_ != this) return;
    current_ = nullptr;
    SetErrorReport(nullptr);
}

void Application::Run(Form& mainForm, int showCommand) {
    mainWindow_ = mainForm.Handle();
    mainForm.EndProgramOnClose();
    mainForm.Show(showCommand);
    MSG message;
    while (!terminated_) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        Dispatch(message);
    }
    terminated_ = true;
}

void Application::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            continue;
        }
        Dispatch(message);
    }
}

void Application::Dispatch(MSG& message) {
    // Keys reach this thread only while one of its windows is active, and those that a
    // menu, a dialog or a drag takes never come here: their own loops answer them. A held
    // key repeats with bit 30 set; only the press itself counts.
    constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;
    const bool windowKey = message.wParam == VK_ESCAPE || message.wParam == VK_F5;
    if (message.message == WM_KEYDOWN && windowKey && (message.lParam & kKeyWasDown) == 0)
        if (HWND root = GetAncestor(message.hwnd, GA_ROOT))
            SendMessageW(root, Form::WindowKeyMessage(), message.wParam, 0);
    // The main window behaves like a dialog: Tab walks its controls, Alt and a letter
    // presses the button whose caption marks that letter.
    if (mainWindow_ && IsDialogMessageW(mainWindow_, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Application::Terminate() { PostQuitMessage(0); }

void Application::ShowError(std::string_view message) {
    std::wstring text = WidenCp932(message);
    std::wstring caption = WidenCp932(title_);
    MessageBoxW(mainWindow_, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

void Application::ShowCurrentException() {
    try {
        throw;
    } catch (const UserError& error) {
        ShowError(error.what());
    } catch (...) {
        ShowError(kUnknownErrorText);
    }
}

}  // namespace winui
