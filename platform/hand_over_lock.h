#pragma once
// A lock and a condition for threads that hand work to each other. MinGW's std::mutex and
// std::condition_variable sit on its POSIX-thread layer: a hand-over there costs several
// times what Windows' own slim lock and condition variable cost, under Wine and on
// Windows alike. So on Windows these are SRWLOCK and CONDITION_VARIABLE; elsewhere (the
// native builds and their sanitizers) the standard ones, which the sanitizers know.
// The lock meets the standard's Lockable (std::unique_lock, std::lock_guard); the
// condition waits as std::condition_variable does, on a std::unique_lock of the lock.

#include <chrono>
#include <cstdint>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <condition_variable>
#endif

namespace hand_over {

using Clock = std::chrono::steady_clock;

// The point `timeout` after `now`. One the clock cannot count to (a duration's max(), the
// usual way to say "no limit") is the clock's end: an addition that overflowed would land
// in the past and end the wait at once. A second of margin keeps a floating-point timeout
// whose conversion rounds up within the clock's range.
template <typename Rep, typename Period>
Clock::time_point DeadlineAfter(Clock::time_point now, const std::chrono::duration<Rep, Period>& timeout) {
    using Timeout = std::chrono::duration<Rep, Period>;
    if (timeout <= Timeout::zero()) return now;
    const Clock::duration room = Clock::time_point::max() - now - std::chrono::seconds(1);
    if (room <= Clock::duration::zero()) return Clock::time_point::max();
    // `room` in the timeout's unit, rounded down: a timeout below it fits in the clock's.
    if (timeout >= std::chrono::duration_cast<Timeout>(room)) return Clock::time_point::max();
    return now + std::chrono::ceil<Clock::duration>(timeout);
}

// Milliseconds to sleep for `remaining` (more than zero) in one wait of the system. A part
// of a millisecond rounds up, or the waiter would spin awake until the deadline; a wait too
// long for one call stops short of the value that means "forever", and the waiter then
// looks at its deadline again.
constexpr std::uint32_t kForever = 0xFFFFFFFF;
inline std::uint32_t MillisecondsToSleep(Clock::duration remaining) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    if (milliseconds <= 0) return 0;
    if (milliseconds >= static_cast<std::chrono::milliseconds::rep>(kForever)) return kForever - 1;
    return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace hand_over

class HandOverCondition;

// Exclusive, not recursive: a thread that holds it must not lock it again.
class HandOverMutex {
public:
    HandOverMutex() = default;
    HandOverMutex(const HandOverMutex&) = delete;
    HandOverMutex& operator=(const HandOverMutex&) = delete;

#ifdef _WIN32
    void lock() noexcept { AcquireSRWLockExclusive(&lock_); }
    bool try_lock() noexcept { return TryAcquireSRWLockExclusive(&lock_) != 0; }
    void unlock() noexcept { ReleaseSRWLockExclusive(&lock_); }
    PSRWLOCK native_handle() noexcept { return &lock_; }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
#else
    void lock() { lock_.lock(); }
    bool try_lock() { return lock_.try_lock(); }
    void unlock() { lock_.unlock(); }

private:
    std::mutex lock_;
#endif
    friend class HandOverCondition;
};

class HandOverCondition {
public:
    using Lock = std::unique_lock<HandOverMutex>;

    HandOverCondition() = default;
    HandOverCondition(const HandOverCondition&) = delete;
    HandOverCondition& operator=(const HandOverCondition&) = delete;

    // Waits until `ready` gives true, checked with the lock held. `lock` must hold the lock.
    template <typename Predicate>
    void wait(Lock& lock, Predicate ready) {
#ifdef _WIN32
        while (!ready()) SleepConditionVariableSRW(&condition_, lock.mutex()->native_handle(), INFINITE, 0);
#else
        Adopted inner(*lock.mutex());
        condition_.wait(inner.lock, std::move(ready));
#endif
    }

    // Waits until `ready` gives true or `timeout` has passed; gives `ready`'s last value.
    template <typename Rep, typename Period, typename Predicate>
    bool wait_for(Lock& lock, const std::chrono::duration<Rep, Period>& timeout, Predicate ready) {
        const hand_over::Clock::time_point deadline = hand_over::DeadlineAfter(hand_over::Clock::now(), timeout);
#ifdef _WIN32
        // The system's wait ends early on a wake-up for another waiter, or one of its own:
        // each ending looks at `ready` and at the deadline again.
        while (!ready()) {
            const hand_over::Clock::time_point now = hand_over::Clock::now();
            if (now >= deadline) return false;
            SleepConditionVariableSRW(&condition_, lock.mutex()->native_handle(),
                                      hand_over::MillisecondsToSleep(deadline - now), 0);
        }
        return true;
#else
        Adopted inner(*lock.mutex());
        return condition_.wait_until(inner.lock, deadline, std::move(ready));
#endif
    }

#ifdef _WIN32
    void notify_one() noexcept { WakeConditionVariable(&condition_); }
    void notify_all() noexcept { WakeAllConditionVariable(&condition_); }

private:
    CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
#else
    void notify_one() noexcept { condition_.notify_one(); }
    void notify_all() noexcept { condition_.notify_all(); }

private:
    // The caller's lock lent to the standard condition for one wait, and handed back held
    // however the wait ends (a predicate that throws included).
    struct Adopted {
        explicit Adopted(HandOverMutex& mutex) : lock(mutex.lock_, std::adopt_lock) {}
        ~Adopted() { lock.release(); }
        Adopted(const Adopted&) = delete;
        Adopted& operator=(const Adopted&) = delete;
        std::unique_lock<std::mutex> lock;
    };
    std::condition_variable condition_;
#endif
};
