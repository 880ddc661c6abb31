#pragma once
// A machine short of threads, as tests play it: a starter of threads that gives the first
// few asked for and refuses every one after, as std::thread does when the system has none.

#include <cstddef>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/thread_starter.h"

// Threads for the first `starts` asked for and none after.
inline ThreadStarter RefusingAfter(std::size_t starts) {
    auto asked = std::make_shared<std::size_t>(0);
    return [asked, starts](std::function<void()> work) {
        if ((*asked)++ >= starts)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    };
}
