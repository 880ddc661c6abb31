#pragma once
// The window's search runs on a thread of its own and hands what it finds to the window's
// thread between messages: a test that starts one handles messages, as the application's
// loop does, until the search's end is shown.

#include <chrono>
#include <functional>

class MainWindow;

// Handles this thread's messages until `done` says so; false when `limit` passed first.
bool PassMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Starts the window's search and handles messages until its sorted lines and finishing
// text are shown (or an error ended it); false when `limit` passed first.
bool SearchToEnd(MainWindow& window, std::chrono::milliseconds limit = std::chrono::seconds(30));
