// On Windows the hand-over lock must be the system's slim lock itself, not MinGW's POSIX-
// thread layer, whose hand-overs cost several times more: a lock taken through it is seen
// by the system's own call on another thread. The checks shared with the native build
// (tests/native/hand_over_lock_test.cpp) run in this program too.
#include <windows.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/hand_over_lock.h"

namespace {

bool SystemTakesFromAnotherThread(HandOverMutex& mutex) {
    std::packaged_task<bool()> task([&mutex] {
        if (!TryAcquireSRWLockExclusive(mutex.native_handle())) return false;
        ReleaseSRWLockExclusive(mutex.native_handle());
        return true;
    });
    std::future<bool> taken = task.get_future();
    std::thread(std::move(task)).join();  // a try never waits
    return taken.get();
}

TEST(HandOverLockWin, IsTheSystemsSlimLock) {
    HandOverMutex mutex;
    {
        std::lock_guard lock(mutex);
        EXPECT_FALSE(SystemTakesFromAnotherThread(mutex));
    }
    EXPECT_TRUE(SystemTakesFromAnotherThread(mutex));
    AcquireSRWLockExclusive(mutex.native_handle());
    EXPECT_FALSE(mutex.try_lock());
    ReleaseSRWLockExclusive(mutex.native_handle());
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

}  // namespace
