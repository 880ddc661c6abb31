/*
 * Finds and drives another process's windows for the driver: top windows by process, class or
 * caption, their texts, and list views, status bars and buttons. Messages sent here go through
 * SendMessageTimeoutW with a 20-second limit, so a window that does not answer gives 0 or an empty
 * text rather than a hang. A message whose lParam must point at a structure or buffer gets memory
 * in the target process: the window's process is opened, a RemoteBuffer allocated there, the data
 * copied in, the message sent and the data copied back. FindMainWindowControls relies on the order
 * in which the main window creates its children.
 */
#include "remote_window.h"

#include <commctrl.h>

#include <algorithm>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/handles_win.h"

namespace remote {

// The condition is tested before the deadline each round, so it always gets at least one test,
// even with a zero timeout, and is then polled every 50 ms.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

namespace {

// The longest a window is given to answer one message. A test's own thread may read a
// window of the thread that waits for it: a send without a time-out would wait for ever.
constexpr UINT kAnswerMilliseconds = 20000;

// The window's answer to the message; 0 when none came in time.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // A failed or timed-out send gives 0, which callers cannot tell from an answer of 0.
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kAnswerMilliseconds, &result)) return 0;
    return static_cast<LRESULT>(result);
}

// The tests MatchWindow applies and the window it finds, passed through EnumWindows's LPARAM.
struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* caption;
    HWND found;
};

// EnumWindows stops at the first FALSE, so found is the first top window in enumeration order that
// passes every test set; a processId of 0 tests neither process nor visibility, and a null class
// or caption is not tested.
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
    // A failed allocation leaves address_ null, which callers test through Address; the destructor
    // then frees nothing.
    RemoteBuffer(HANDLE process, std::size_t size) : process_(process) {
        address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        // Size 0 with MEM_RELEASE frees the whole region that VirtualAllocEx reserved.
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

// Only a visible window of that process counts.
HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
    WindowSearch search{processId, className, nullptr, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Any process, visible or not; a null caption matches any caption.
HWND FindTopWindow(const wchar_t* className, const wchar_t* caption) {
    WindowSearch search{0, className, caption, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    // SMTO_ABORTIFHUNG gives up at once on a hung window, and the text is then empty.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMilliseconds, &length)) return {};
    // One extra unit for the terminating zero that WM_GETTEXT writes; the copied count leaves it
    // out, so the resize drops it.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        kAnswerMilliseconds, &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    int length = GetClassNameW(window, name, 256);
    // GetClassNameW gives 0 on failure, which makes an empty name.
    return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

void SetWindowTextRemote(HWND window, const std::wstring& text) {
    // The system carries WM_SETTEXT's string into the other process itself, so no RemoteBuffer is
    // needed here.
    Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

namespace {

// These three rights are what VirtualAllocEx, WriteProcessMemory and ReadProcessMemory need on the
// opened process.
KernelHandle OpenProcessOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return KernelHandle(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
}

// Sends a message whose lParam points at `data`, which goes into the window's
// process and comes back from there.
template <typename Data>
LRESULT SendWithData(HWND list, UINT message, WPARAM wParam, Data& data, std::size_t extraBytes = 0,
                     std::vector<wchar_t>* extra = nullptr) {
    KernelHandle process = OpenProcessOf(list);
    if (!process.Valid()) return 0;
    RemoteBuffer buffer(process.Get(), sizeof(Data) + extraBytes);
    if (!buffer.Address()) return 0;
    auto* remoteData = static_cast<char*>(buffer.Address());
    // For LVITEMW with an extra buffer, the text pointer is set to the remote address just past
    // the structure before the copy, so the list writes the text into the same allocation.
    if constexpr (std::is_same_v<Data, LVITEMW>) {
        if (extra) data.pszText = reinterpret_cast<wchar_t*>(remoteData + sizeof(Data));
    }
    // If the copy in fails, nothing is sent and the result is 0.
    if (!WriteProcessMemory(process.Get(), remoteData, &data, sizeof(Data), nullptr)) return 0;
    LRESULT result = Send(list, message, wParam, reinterpret_cast<LPARAM>(remoteData));
    // The structure is read back whatever the answer, since messages such as LVM_GETITEMRECT
    // return their result in it.
    ReadProcessMemory(process.Get(), remoteData, &data, sizeof(Data), nullptr);
    // extra must hold extraBytes bytes; ListLine passes exactly its vector's size.
    if (extra) ReadProcessMemory(process.Get(), remoteData + sizeof(Data), extra->data(), extraBytes, nullptr);
    return result;
}

}  // namespace

int ListCount(HWND list) { return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring ListLine(HWND list, int position) {
    constexpr std::size_t kMostCharacters = 4096;
    std::vector<wchar_t> text(kMostCharacters, L'\0');
    LVITEMW item{};
    item.iSubItem = 0;
    item.cchTextMax = static_cast<int>(text.size());
    // LVM_GETITEMTEXTW answers with the number of characters copied; 0 from a failed send gives an
    // empty line, and the count is capped at the buffer's size.
    LRESULT length = SendWithData(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(position), item,
                                  text.size() * sizeof(wchar_t), &text);
    return std::wstring(text.data(), std::min<std::size_t>(static_cast<std::size_t>(length), text.size()));
}

std::vector<std::wstring> ListLines(HWND list) {
    std::vector<std::wstring> lines;
    for (int position = 0, count = ListCount(list); position < count; ++position)
        lines.push_back(ListLine(list, position));
    return lines;
}

int ListSelected(HWND list) {
    // Starting from -1 searches from the first line; -1 back means no line is selected.
    return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectListLine(HWND list, int position) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // A position of -1 applies the state to every line, so SelectListLine(list, -1) clears the
    // selection of all.
    item.state = position >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendWithData(list, LVM_SETITEMSTATE, static_cast<WPARAM>(position), item);
}

int ListTopLine(HWND list) { return static_cast<int>(Send(list, LVM_GETTOPINDEX, 0, 0)); }

RECT ListLineRect(HWND list, int position) {
    RECT rect{};
    // LVM_GETITEMRECT reads which part to measure from rect.left, so LVIR_BOUNDS goes there before
    // the send and the whole line's rectangle comes back in rect.
    rect.left = LVIR_BOUNDS;
    SendWithData(list, LVM_GETITEMRECT, static_cast<WPARAM>(position), rect);
    return rect;
}

POINT ListLinePoint(HWND list, int position) {
    // Scrolls the line wholly into view first (FALSE refuses a partly shown line), so the point
    // lies inside the list.
    Send(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(position), FALSE);
    RECT rect = ListLineRect(list, position);
    // 12 pixels in from the left edge, at mid-height: a line from 40 to 60 gives y 50.
    return {rect.left + 12, (rect.top + rect.bottom) / 2};
}

SIZE ButtonIdealSize(HWND button) {
    SIZE size{};
    // The SIZE goes in as zeros and comes back holding the size the button reports.
    SendWithData(button, BCM_GETIDEALSIZE, 0, size);
    return size;
}

std::wstring StatusBarText(HWND statusBar) {
    constexpr UINT kGetTextLengthW = WM_USER + 12;  // SB_GETTEXTLENGTHW
    constexpr UINT kGetTextW = WM_USER + 13;        // SB_GETTEXTW
    KernelHandle process = OpenProcessOf(statusBar);
    if (!process.Valid()) return {};
    // The low word of SB_GETTEXTLENGTH's answer is the length; the high word holds drawing flags.
    std::size_t length = LOWORD(Send(statusBar, kGetTextLengthW, 0, 0));
    // One more unit for the terminating zero.
    std::vector<wchar_t> text(length + 1);
    RemoteBuffer buffer(process.Get(), text.size() * sizeof(wchar_t));
    if (!buffer.Address()) return {};
    // wParam 0 reads the first part's text.
    Send(statusBar, kGetTextW, 0, reinterpret_cast<LPARAM>(buffer.Address()));
    SIZE_T read = 0;
    if (!ReadProcessMemory(process.Get(), buffer.Address(), text.data(), text.size() * sizeof(wchar_t), &read))
        return {};
    // Keeps the first length units, dropping the zero.
    return std::wstring(text.data(), length);
}

bool SetStatusBarText(HWND statusBar, const std::wstring& text) {
    constexpr UINT kSetTextW = WM_USER + 11;  // SB_SETTEXTW
    // SB_SIMPLEID addresses the single part of a status bar in simple mode.
    constexpr WPARAM kSimpleId = 0xFF;        // SB_SIMPLEID
    KernelHandle process = OpenProcessOf(statusBar);
    if (!process.Valid()) return false;
    // Counts the terminating zero that c_str provides, so it is copied too.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    RemoteBuffer buffer(process.Get(), bytes);
    SIZE_T written = 0;
    if (!buffer.Address() || !WriteProcessMemory(process.Get(), buffer.Address(), text.c_str(), bytes, &written))
        return false;
    return Send(statusBar, kSetTextW, kSimpleId, reinterpret_cast<LPARAM>(buffer.Address())) != 0;
}

MainWindowControls FindMainWindowControls(HWND mainWindow) {
    // The form's children stand in the order it creates them: status line, panel, list;
    // the panel's are box 1, Browse 1, ..., box 10, Browse 10, then Start, the filter's
    // label, the filter box and the count of lines shown.
    MainWindowControls controls;
    controls.statusBar = GetWindow(mainWindow, GW_CHILD);
    // Each step is null when the one before is missing, so a window with fewer children gives null
    // handles from there on rather than some other window's.
    controls.panel = controls.statusBar ? GetWindow(controls.statusBar, GW_HWNDNEXT) : nullptr;
    controls.list = controls.panel ? GetWindow(controls.panel, GW_HWNDNEXT) : nullptr;
    HWND child = controls.panel ? GetWindow(controls.panel, GW_CHILD) : nullptr;
    // Box and Browse alternate, so each pair advances two siblings; the loop stops early on a
    // missing child.
    for (std::size_t box = 0; box < controls.edits.size() && child; ++box) {
        controls.edits[box] = child;
        controls.buttons[box] = GetWindow(child, GW_HWNDNEXT);
        child = controls.buttons[box] ? GetWindow(controls.buttons[box], GW_HWNDNEXT) : nullptr;
    }
    // After the pairs, child is the next sibling, Start in the order above.
    controls.buttons[10] = child;
    HWND filterLabel = child ? GetWindow(child, GW_HWNDNEXT) : nullptr;
    controls.filterBox = filterLabel ? GetWindow(filterLabel, GW_HWNDNEXT) : nullptr;
    controls.filterCount = controls.filterBox ? GetWindow(controls.filterBox, GW_HWNDNEXT) : nullptr;
    return controls;
}

// Makes this thread per-monitor aware, so rectangles come in physical pixels; the function is
// looked up at run time and skipped where user32 lacks it.
void UsePhysicalPixels() {
    using SetContextFunction = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setContext = reinterpret_cast<SetContextFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
    if (setContext) setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

// WM_DPICHANGED's lParam points at the suggested rectangle, so it goes through the target's
// memory; the same dpi fills both halves of wParam.
void SendDpiChanged(HWND window, int dpi, const RECT& suggested) {
    RECT rect = suggested;
    SendWithData(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), rect);
}

// An empty rectangle comes back if GetWindowRect fails.
RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace remote
