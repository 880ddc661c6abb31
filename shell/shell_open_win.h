#pragma once
// Handing a file to the shell: opening it with the application that the system associates
// with its type, showing it in its folder, naming it for a drag. Each hands the shell a name
// that reaches the file itself (shell_path.h), or nothing at all; and each call that may wait
// for the file system runs on a thread of its own, since a file server that stops answering
// holds such a call for as long as it likes.

#include <windows.h>

#include <shlobj.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The shell's name of an item (an item id list), freed with its owner.
struct ItemIdListFree {
    void operator()(ITEMIDLIST* item) const noexcept { CoTaskMemFree(item); }
};
using ItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdListFree>;

// COM on a thread of ours that calls the shell, for as long as it lives: a single-threaded
// apartment, as Microsoft's documentation of ShellExecute asks, since a verb may be carried
// out by a shell extension that needs one (an association through a DelegateExecute
// handler, the Explorer window that shows a file in its folder); without OLE 1's DDE, as it
// recommends too.
class ShellApartment {
public:
    ShellApartment()
        : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ShellApartment() {
        if (initialised_) CoUninitialize();
    }
    ShellApartment(const ShellApartment&) = delete;
    ShellApartment& operator=(const ShellApartment&) = delete;

private:
    bool initialised_;
};

// The calls that reach the file system or the shell. A test or a benchmark puts stand-ins in
// their place: a volume that keeps no short names, a server that stops answering. Each may
// be called on any thread and must be safe to call from several at once.
struct ShellCalls {
    // The short (8.3) form of a path, as GetShortPathNameW gives it.
    std::function<std::optional<std::wstring>(const std::wstring& path)> shortForm;
    // Asks the shell to "open" a path that it takes as it is; `owner` owns what it shows.
    std::function<void(HWND owner, const std::wstring& shellPath)> open;
    // Explorer at the folder of a path that the shell takes as it is, the file selected, or
    // the folder alone where the file is gone.
    std::function<void(const std::wstring& shellPath)> showInFolder;
    // The shell's name of a path that it takes as it is; none when the shell cannot name it.
    std::function<ItemIdList(const std::wstring& shellPath)> itemIdList;
};

// The system's own calls.
ShellCalls SystemShellCalls();

// The name of the file at `path` that the shell takes as it is (shell_path.h); none when
// the shell cannot be handed the file's own name. It may wait for the file system.
std::optional<std::wstring> ShellPath(const std::wstring& path, const ShellCalls& calls = SystemShellCalls());

// Runs on the hand-over's own thread when the shell cannot be handed the file's own name:
// nothing was opened or shown.
using CannotHandOver = std::function<void()>;

// Opens `path` with its associated application, on a thread of its own; `owner` owns
// whatever the shell shows. Returns at once: false only when it could not even begin. Every
// failure of the shell itself is dropped: the user sees what the shell shows.
bool OpenWithShell(HWND owner, const std::wstring& path, ShellCalls calls, CannotHandOver cannotHandOver);

// Opens the file's folder in Explorer with the file selected, or the folder alone when the
// file is gone, on a thread of its own. Returns at once: false only when it could not even begin.
bool ShowInFolder(const std::wstring& path, ShellCalls calls = SystemShellCalls(), CannotHandOver cannotHandOver = {});
