#pragma once
// The window thread's loop while a benchmark waits for something the window's own work
// ends: as the application's loop, it sleeps until a message comes and dispatches each
// through the application, so that Esc reaches the window as a key does.

#include <chrono>
#include <cstddef>
#include <functional>

namespace winui {
class Application;
}

// The passes over the messages waiting, each until the queue was empty: the longest is
// the longest the thread was busy with what woke it.
struct MessagePasses {
    std::size_t count = 0;
    std::chrono::steady_clock::duration busy{};  // all the passes together
    std::chrono::steady_clock::duration longest{};
    std::chrono::steady_clock::time_point longestStart{};
    // When set, the pass after which it first says true is kept apart, left out of the
    // longest: the list's hand-over at which its scroll bar appears, which Wine's theme
    // draws at a cost of its own, once a search.
    std::function<bool()> scrollBarShown;
    std::chrono::steady_clock::duration scrollBarPass{};
    std::chrono::steady_clock::time_point scrollBarPassStart{};
    bool scrollBarSeen = false;
};

// Passes messages until `done` (asked after each wake-up) or until `bound` has passed;
// false in that case, so that a search that never ends cannot hold a benchmark for ever.
bool PassMessagesUntil(winui::Application& application, const std::function<bool()>& done,
                       std::chrono::milliseconds bound, MessagePasses* passes = nullptr);
