/*
 * Drives one Browse button of the running program from outside, as a user would. It posts a click
 * to the button and polls for a standard dialog window in the program's process that carries the
 * expected title. It can type a name into the dialog's file-name field, then posts Open or Cancel.
 * Once the dialog has closed, it reads back the box with the same number.
 */
#include "browse_dialog.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const std::wstring kDialogTitle = L"検索するフォルダを開いた状態にして下さい";
constexpr int kFileNameCombo = 0x47c;  // cmb13 of the Explorer-style dialog
constexpr int kFileNameEdit = 0x480;   // edt1

HWND WaitForDialog(DWORD processId) {
    HWND dialog = nullptr;
    remote::WaitUntil([&] {
        dialog = remote::FindProcessWindow(processId, L"#32770");
        return dialog && remote::WindowText(dialog) == kDialogTitle;
    }, 60s);  // the first dialog of a new Wine prefix takes a while to set up its shell folders
    return dialog;
}

}  // namespace

std::wstring Browse(const RunningProgram& program, int number, Answer answer, const std::optional<std::wstring>& name) {
    // Buttons are counted from 1, so number 1 is index 0. at() throws for a number beyond the
    // list.
    PostMessageW(program.Controls().buttons.at(number - 1), BM_CLICK, 0, 0);
    HWND dialog = WaitForDialog(program.ProcessId());
    EXPECT_TRUE(dialog) << "the dialog did not open";
    if (!dialog) return {};
    if (name) {
        HWND field = GetDlgItem(dialog, kFileNameCombo);
        // Falls back to the plain edit control when the dialog has no combo box for the name.
        if (!field) field = GetDlgItem(dialog, kFileNameEdit);
        EXPECT_TRUE(field);
        remote::SetWindowTextRemote(field, *name);
    }
    // Posted rather than sent, so this thread is not held while the dialog closes. The wait below
    // then checks that it really went.
    PostMessageW(dialog, WM_COMMAND, answer == Answer::kOpen ? IDOK : IDCANCEL, 0);
    EXPECT_TRUE(remote::WaitUntil([&] { return !IsWindow(dialog); }, 20s)) << "the dialog stayed open";
    return program.BoxText(number);
}
