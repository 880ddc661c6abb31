#pragma once
// The application object: its title, its main window, the message loop and the message
// pass that a long handler calls, and the one report of an error that escaped a handler.

#include <windows.h>

#include <string>
#include <string_view>

namespace winui {

class Form;

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application that is running; there is one at a time.
    static Application* Current() { return current_; }

    // The title, in code page 932: the caption of the error reports.
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& Title() const { return title_; }

    // Shows `mainForm` (as `showCommand` asks) and dispatches messages until Terminate.
    void Run(Form& mainForm, int showCommand);
    // Handles every message waiting for this thread and returns when none is left. A
    // request to quit met here is only noted: the loop of Run ends once control is back.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return terminated_; }

    HWND MainWindow() const { return mainWindow_; }

    // The standard report of an error that escaped a handler: a message box with a text for
    // the user (code page 932) and the title as caption. The program goes on afterwards.
    void ShowError(std::string_view message);
    // Reports the exception being handled: a UserError with its own text, anything else
    // with the general text. For use inside a catch block only.
    void ShowCurrentException();

private:
    void Dispatch(MSG& message);

    static Application* current_;
    std::string title_;
    HWND mainWindow_ = nullptr;
    bool terminated_ = false;
};

}  // namespace winui
