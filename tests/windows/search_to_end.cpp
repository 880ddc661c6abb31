/*
 * Handles the calling thread's messages, through the current application when there is one, until
 * a condition holds or a time limit passes. A search is started and waited on this way until the
 * window stops searching.
 */
#include "search_to_end.h"

#include <windows.h>

#include "app/main_window.h"
#include "winui/application.h"

bool PassMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        if (winui::Application* application = winui::Application::Current()) {
            application->ProcessMessages();
        } else {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // `done` is checked after each round of messages and before the deadline. So an end
        // brought by the last message counts, even at the limit.
        if (done()) return true;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return false;
        // Woken by the next message, or after a few milliseconds to look at `done` again.
        MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

bool SearchToEnd(MainWindow& window, std::chrono::milliseconds limit) {
    window.StartSearch();
    return PassMessagesUntil([&window] { return !window.Searching(); }, limit);
}
