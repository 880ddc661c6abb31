#pragma once
// Counts the times the window's thread was woken with work handed over by another thread:
// the messages that the application's thread tasks post to their own message-only window,
// as the thread takes them from its queue.

#include <windows.h>

#include <cstddef>

#include "platform/handles_win.h"

namespace hook_release {
inline void Hook(HHOOK hook) noexcept { UnhookWindowsHookEx(hook); }
}  // namespace hook_release

class TaskWakeUps {
public:
    // Watches the calling thread's queue from now on.
    TaskWakeUps();
    ~TaskWakeUps();
    TaskWakeUps(const TaskWakeUps&) = delete;
    TaskWakeUps& operator=(const TaskWakeUps&) = delete;

    std::size_t Count() const { return count_; }

private:
    static LRESULT CALLBACK Look(int code, WPARAM removal, LPARAM message) noexcept;

    UniqueHandle<HHOOK, &hook_release::Hook> hook_;
    std::size_t count_ = 0;
};
