#pragma once
// The window thread's loop while a benchmark waits for something the window's own work
// ends: as the application's loop, it sleeps until a message comes and dispatches each
// through the application, so that Esc reaches the window as a key does.

#include <chrono>
#include <functional>

namespace winui {
class Application;
}

// Passes messages until `done` (asked after each wake-up) or until `bound` has passed;
// false in that case, so that a search that never ends cannot hold a benchmark for ever.
bool PassMessagesUntil(winui::Application& application, const std::function<bool()>& done,
                       std::chrono::milliseconds bound);
