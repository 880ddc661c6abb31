#pragma once
// The real quillmere.exe, copied into a temporary folder of its own so that the settings
// file beside it is the test's, started, found on screen and driven by messages.

#include <windows.h>

#include <optional>
#include <string>

#include "remote_window.h"
#include "temp_folder.h"
#include "platform/handles_win.h"

class RunningProgram {
public:
    struct Options {
        std::optional<std::string> settingsBytes;  // written beside the program before it starts
        int showCommand = -1;                       // a STARTUPINFO show request, -1 for none
        bool waitForVisibleWindow = true;
        std::wstring folderName;  // a folder of this name inside the temporary one holds the program
    };

    explicit RunningProgram(const Options& options);
    RunningProgram() : RunningProgram(Options{}) {}
    // Closes the program if it still runs; ends it when it does not close.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    HWND Window() const { return window_; }
    const remote::MainWindowControls& Controls() const { return controls_; }
    DWORD ProcessId() const { return processId_; }
    DWORD ThreadId() const;
    // The program's folder, with "\".
    const std::wstring& Folder() const { return programFolder_; }
    std::wstring SettingsPath() const { return programFolder_ + L"quillmere.dat"; }
    // The settings file's bytes, or nothing when there is none.
    std::optional<std::string> SettingsBytes() const;

    std::wstring StatusText() const { return remote::StatusBarText(controls_.statusBar); }
    std::wstring BoxText(int number) const { return remote::WindowText(controls_.edits.at(number - 1)); }
    void SetBoxText(int number, const std::wstring& text) const;
    std::vector<std::wstring> Lines() const;
    HWND FocusedWindow() const;

    // Clicks Start and waits for the finishing text; false when it did not come.
    bool Search() const;
    bool WaitForFinishingText() const;
    // Asks the window to close and waits for the program to end.
    bool CloseAndWait();
    bool Exited() const;

private:
    void FindWindowAndControls(const Options& options);

    TempFolder folder_;
    std::wstring programFolder_;
    KernelHandle process_;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
    remote::MainWindowControls controls_;
};

// The finishing text as the status line shows it.
extern const std::wstring kFinishedStatus;
// The prompt text shown when the window comes up.
extern const std::wstring kPromptStatus;

// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::wstring& path, std::string_view bytes);
// A file's bytes, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::wstring& path);
