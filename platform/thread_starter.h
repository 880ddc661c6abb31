#pragma once
// Where a long-lived thread of ours is started: a machine short of threads refuses one
// (std::thread throws std::system_error), and a test plays that machine with a starter that
// refuses.

#include <functional>
#include <thread>
#include <utility>

// Starts a thread that runs `work`, or throws std::system_error when none can be had.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

inline std::thread StartThread(std::function<void()> work) { return std::thread(std::move(work)); }
