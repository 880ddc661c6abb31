#include "save_dialog.h"

using namespace std::chrono_literals;

void DialogAnswerer::Run(const Answer& answer) {
    HWND dialog = nullptr;
    // The first dialog of a new Wine prefix takes a while to set up its shell folders.
    const auto isSaveDialog = [](HWND window) { return remote::WindowText(window) == kDialogTitle; };
    if (!remote::WaitUntil([&] { return (dialog = FindDialog(isSaveDialog)) != nullptr; }, 60s)) return;
    HWND field = GetDlgItem(dialog, kFileNameCombo);
    if (!field) field = GetDlgItem(dialog, kFileNameEdit);
    for (std::size_t i = 0; field && i < answer.typed.size(); ++i) {
        remote::SetWindowTextRemote(field, answer.typed[i]);
        if (i + 1 == answer.typed.size()) break;
        // Sent, not posted: the next text must not reach the field before the dialog
        // has gone into the folder.
        DWORD_PTR result = 0;
        SendMessageTimeoutW(dialog, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 20000, &result);
    }
    PostMessageW(dialog, WM_COMMAND, answer.save ? IDOK : IDCANCEL, 0);
    if (answer.replace) {
        const auto asksForDialog = [dialog](HWND window) { return GetWindow(window, GW_OWNER) == dialog; };
        HWND question = nullptr;
        if (remote::WaitUntil([&] { return (question = FindDialog(asksForDialog)) != nullptr; }, 20s))
            PostMessageW(question, WM_COMMAND, IDYES, 0);
    }
    done_ = remote::WaitUntil([&] { return !IsWindow(dialog); }, 20s);
    if (!done_) {
        // Whatever the dialog shows in the way (a question, a complaint) goes first.
        while (HWND other = FindDialog([&](HWND w) { return w != dialog; })) {
            PostMessageW(other, WM_COMMAND, IDCANCEL, 0);
            remote::WaitUntil([&] { return !IsWindow(other); }, 5s);
        }
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}
