/*
 * Runs work on a thread nobody joins: the function moves to the heap and the new thread takes it
 * over and frees it once run; if CreateThread fails, `owned` still frees it here.
 */
#include "platform/detached_thread_win.h"

#include <windows.h>

#include <memory>

#include "platform/handles_win.h"

bool RunDetached(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    auto run = [](void* parameter) -> DWORD {
        std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(parameter));
        (*task)();
        return 0;
    };
    KernelHandle thread(CreateThread(nullptr, 0, run, owned.get(), 0, nullptr));
    if (!thread.Valid()) return false;
    static_cast<void>(owned.release());  // the thread frees it
    return true;
}
