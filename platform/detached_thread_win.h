#pragma once
// Work on a thread of its own that nobody joins: it may wait on a server long after the
// one who started it has gone, so it owns whatever it touches.

#include <functional>

// Runs `work` on a new thread and frees it there; false when no thread could be made.
bool RunDetached(std::function<void()> work);
