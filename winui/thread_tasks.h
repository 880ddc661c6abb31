#pragma once
// Work handed back to the window's thread by a thread of its own: what a worker found is
// shown by the thread that owns the windows, between messages, never inside another
// handler's work. A worker keeps a Sender, which stays safe to use after the tasks' owner is
// gone: from then on nothing it hands over runs.

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace winui {

class ThreadTasks {
    struct Queue;

public:
    // Hands tasks to the thread that made the ThreadTasks.
    class Sender {
    public:
        // Runs `task` on that thread as soon as its messages come round; false when the
        // ThreadTasks is gone and the task will never run.
        bool Post(std::function<void()> task) const;

    private:
        friend class ThreadTasks;
        explicit Sender(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}
        std::shared_ptr<Queue> queue_;
    };

    ThreadTasks();
    // Tasks not run yet are dropped.
    ~ThreadTasks();
    ThreadTasks(const ThreadTasks&) = delete;
    ThreadTasks& operator=(const ThreadTasks&) = delete;

    Sender MakeSender() const { return Sender(queue_); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    std::shared_ptr<Queue> queue_;
};

}  // namespace winui
