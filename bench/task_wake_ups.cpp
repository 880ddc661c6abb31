/*
 * Counts the run-tasks messages taken from the thread's queue for the thread-tasks window. The
 * constructor installs a WH_GETMESSAGE hook for the calling thread and points the thread-local
 * counter at count_. Look checks each removed message and bumps that counter.
 */
#include "bench/task_wake_ups.h"

#include <cwchar>

namespace {

// One watch a thread: the hook's procedure has no room for its owner.
thread_local std::size_t* counted = nullptr;
thread_local HWND lastTasksWindow = nullptr;

// How the thread tasks wake their thread (winui/thread_tasks.cpp).
constexpr UINT kRunTasks = WM_APP + 1;
constexpr wchar_t kTasksClass[] = L"QuillmereThreadTasks";

bool IsTasksWindow(HWND window) {
    // The last window whose class matched is remembered, so later messages skip GetClassNameW.
    if (window == lastTasksWindow) return true;
    wchar_t name[64] = {};
    if (GetClassNameW(window, name, 64) == 0 || std::wcscmp(name, kTasksClass) != 0) return false;
    lastTasksWindow = window;
    return true;
}

}  // namespace

TaskWakeUps::TaskWakeUps()
    : hook_(SetWindowsHookExW(WH_GETMESSAGE, &TaskWakeUps::Look, nullptr, GetCurrentThreadId())) {
    counted = &count_;
}

TaskWakeUps::~TaskWakeUps() {
    hook_.Close();
    if (counted == &count_) counted = nullptr;
}

LRESULT CALLBACK TaskWakeUps::Look(int code, WPARAM removal, LPARAM message) noexcept {
    // Requiring PM_REMOVE leaves out peeks that keep the message queued, so each message counts
    // once.
    if (code == HC_ACTION && removal == PM_REMOVE && counted) {
        const MSG& taken = *reinterpret_cast<const MSG*>(message);
        if (taken.message == kRunTasks && taken.hwnd && IsTasksWindow(taken.hwnd)) ++*counted;
    }
    return CallNextHookEx(nullptr, code, removal, message);
}
