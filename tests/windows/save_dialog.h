#pragma once
// The system's save dialog of 一覧を保存, shown by the main window in the test's process and
// answered from a second thread as a user would.

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "helper_thread.h"
#include "remote_window.h"

inline const std::wstring kDialogTitle = L"一覧を保存";
inline constexpr int kFileNameCombo = 0x47c;  // cmb13 of the Explorer-style dialog
inline constexpr int kFileNameEdit = 0x480;   // edt1

// The visible dialog-class window of this process that `accept` picks, or null.
template <typename Accept>
HWND FindDialog(Accept accept) {
    struct Search {
        Accept& accept;
        HWND found = nullptr;
    } search{accept};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
                remote::ClassName(window) != L"#32770" || !s.accept(window))
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the second thread does with the save dialog.
struct Answer {
    // Typed into the name field one after another, each followed by Save (a folder takes
    // the dialog there); the last is followed by Save or Cancel as `save` says.
    std::vector<std::wstring> typed;
    bool save = true;
    bool replace = false;  // Yes to the question whether to replace a file
};

// Answers the save dialog from a second thread while the window's thread shows it. When the
// dialog does not go as expected it is cancelled, so that the test ends and reports.
class DialogAnswerer {
public:
    explicit DialogAnswerer(Answer answer) : thread_([this, answer] { Run(answer); }) {}
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // True once the dialog was answered as told and went away.
    bool Done() {
        thread_.Join();
        return done_;
    }

private:
    void Run(const Answer& answer);

    std::atomic<bool> done_{false};
    HelperThread thread_;
};

