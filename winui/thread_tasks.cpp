#include "winui/thread_tasks.h"

#include <utility>

#include "winui/error_boundary.h"
#include "winui/window_class.h"

namespace winui {

namespace {

constexpr wchar_t kTasksClass[] = L"QuillmereThreadTasks";
constexpr UINT kRunTasks = WM_APP + 1;

}  // namespace

struct ThreadTasks::Queue {
    std::mutex mutex;
    HWND window = nullptr;  // none once the owner is gone
    std::deque<std::function<void()>> tasks;
};

bool ThreadTasks::Sender::Post(std::function<void()> task) const {
    std::lock_guard lock(queue_->mutex);
    if (!queue_->window) return false;
    queue_->tasks.push_back(std::move(task));
    // One message wakes the window for every task waiting.
    if (queue_->tasks.size() == 1) PostMessageW(queue_->window, kRunTasks, 0, 0);
    return true;
}

ThreadTasks::ThreadTasks() : queue_(std::make_shared<Queue>()) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ThreadTasks::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kTasksClass;
    RegisterWindowClassOnce(windowClass);
    HWND window = CreateWindowExW(0, kTasksClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                                  nullptr);
    if (!window) return;  // Post says no, and the worker keeps its news
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(queue_.get()));
    std::lock_guard lock(queue_->mutex);
    queue_->window = window;
}

ThreadTasks::~ThreadTasks() {
    std::deque<std::function<void()>> dropped;
    HWND window = nullptr;
    {
        std::lock_guard lock(queue_->mutex);
        window = std::exchange(queue_->window, nullptr);
        dropped.swap(queue_->tasks);
    }
    if (window) DestroyWindow(window);
}

LRESULT CALLBACK ThreadTasks::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* queue = reinterpret_cast<Queue*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != kRunTasks || !queue) return DefWindowProcW(window, message, wParam, lParam);
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(queue->mutex);
        tasks.swap(queue->tasks);
    }
    for (std::function<void()>& task : tasks) CallReportingErrors(task);
    return 0;
}

}  // namespace winui
