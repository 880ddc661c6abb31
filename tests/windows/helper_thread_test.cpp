// A test's helper thread that reads a window of the test's thread just as that thread
// waits for it to end: the wait answers the read, so neither waits for the other.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>

#include "helper_thread.h"
#include "remote_window.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(HelperThread, AReadOfAWindowOfTheThreadThatJoinsItIsAnswered) {
    WindowHandle label(CreateWindowExW(0, L"STATIC", L"answered", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr));
    ASSERT_NE(label.Get(), nullptr);
    std::atomic<bool> joining{false};
    std::wstring read;
    Clock::duration readTime{};
    HelperThread reader([&] {
        while (!joining) Sleep(1);
        Sleep(100);  // well into the join
        const Clock::time_point start = Clock::now();
        read = remote::WindowText(label.Get());
        readTime = Clock::now() - start;
    });
    joining = true;
    reader.Join();
    EXPECT_EQ(read, L"answered");
    EXPECT_LT(readTime, 5s) << "answered by the join, not given up after the send's time-out";
}

}  // namespace
