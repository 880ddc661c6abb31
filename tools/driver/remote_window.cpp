#include "remote_window.h"

#include <thread>
#include <vector>

#include "base/handles_win.h"

namespace remote {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (search.processId != 0 && processId != search.processId) return TRUE;
    if (search.processId != 0 && !IsWindowVisible(window)) return TRUE;
    if (search.className && ClassName(window) != search.className) return TRUE;
    if (search.caption && WindowText(window) != search.caption) return TRUE;
    search.found = window;
    return FALSE;
}

// Memory inside another process, freed with it.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, std::size_t size) : process_(process) {
        address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    void* Address() const { return address_; }

private:
    HANDLE process_;
    void* address_ = nullptr;
};

}  // namespace

HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
    WindowSearch search{processId, className, nullptr, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindTopWindow(const wchar_t* className, const wchar_t* caption) {
    WindowSearch search{0, className, caption, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 20000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        20000, &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

void SetWindowTextRemote(HWND window, const std::wstring& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int ListBoxCount(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); }

std::wstring ListBoxLine(HWND list, int position) {
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, position, 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT copied = SendMessageW(list, LB_GETTEXT, position, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

std::wstring StatusBarText(HWND statusBar) {
    constexpr UINT kGetTextLengthW = WM_USER + 12;  // SB_GETTEXTLENGTHW
    constexpr UINT kGetTextW = WM_USER + 13;        // SB_GETTEXTW
    DWORD processId = 0;
    GetWindowThreadProcessId(statusBar, &processId);
    KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    if (!process.Valid()) return {};
    std::size_t length = LOWORD(SendMessageW(statusBar, kGetTextLengthW, 0, 0));
    std::vector<wchar_t> text(length + 1);
    RemoteBuffer buffer(process.Get(), text.size() * sizeof(wchar_t));
    if (!buffer.Address()) return {};
    SendMessageW(statusBar, kGetTextW, 0, reinterpret_cast<LPARAM>(buffer.Address()));
    SIZE_T read = 0;
    if (!ReadProcessMemory(process.Get(), buffer.Address(), text.data(), text.size() * sizeof(wchar_t), &read))
        return {};
    return std::wstring(text.data(), length);
}

MainWindowControls FindMainWindowControls(HWND mainWindow) {
    // The form's children stand in the order it creates them: status line, panel, list;
    // the panel's are box 1, Browse 1, ..., box 10, Browse 10, then Start.
    MainWindowControls controls;
    controls.statusBar = GetWindow(mainWindow, GW_CHILD);
    controls.panel = controls.statusBar ? GetWindow(controls.statusBar, GW_HWNDNEXT) : nullptr;
    controls.list = controls.panel ? GetWindow(controls.panel, GW_HWNDNEXT) : nullptr;
    HWND child = controls.panel ? GetWindow(controls.panel, GW_CHILD) : nullptr;
    for (std::size_t box = 0; box < controls.edits.size() && child; ++box) {
        controls.edits[box] = child;
        controls.buttons[box] = GetWindow(child, GW_HWNDNEXT);
        child = controls.buttons[box] ? GetWindow(controls.buttons[box], GW_HWNDNEXT) : nullptr;
    }
    controls.buttons[10] = child;
    return controls;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace remote
