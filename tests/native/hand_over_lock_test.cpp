// The lock and condition that the reader threads and the walk hand work over with. Built
// natively (the standard primitives) and for Windows (the system's slim ones, run under
// Wine), so the same checks cover both. Every wait of a test is bounded: a waiter that is
// never woken fails its test instead of hanging it.
#include "platform/hand_over_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lock = HandOverCondition::Lock;

// Used both as the bound on taking the lock and as the bound on awaiting a thread's result, so no
// step of a test can wait longer than this.
constexpr auto kLimit = 20s;  // far past any wait of these tests, however busy the machine

// A thread whose result is awaited for a bounded time. One that does not come back is
// left running at the end: what it uses, it owns.
template <typename Result>
class Bounded {
public:
    // The future is taken before the task is moved into the thread, because the task object is
    // gone after the move; its return value, or an exception it throws, reaches `result_`.
    explicit Bounded(std::function<Result()> work) {
        std::packaged_task<Result()> task(std::move(work));
        result_ = task.get_future();
        thread_ = std::thread(std::move(task));
    }
    // Joins only when `Within` has seen the result, so destruction never blocks on a stuck thread;
    // an unfinished one is detached, which is why the tests share their state with it through
    // shared_ptr.
    ~Bounded() {
        if (finished_) thread_.join();
        else thread_.detach();
    }
    Bounded(const Bounded&) = delete;
    Bounded& operator=(const Bounded&) = delete;

    // Gives nullopt when no result is ready within `limit`; otherwise marks the thread finished,
    // so the destructor joins it, and returns the result, rethrowing any exception the work threw.
    std::optional<Result> Within(Clock::duration limit) {
        if (result_.wait_for(limit) != std::future_status::ready) return std::nullopt;
        finished_ = true;
        return result_.get();
    }

private:
    std::future<Result> result_;
    std::thread thread_;
    bool finished_ = false;
};

// State shared by a waiting thread and the test thread, held through shared_ptr so that a detached
// waiter keeps it alive; `ready` is the flag the waiter's predicate reads, and it is only changed
// under `mutex`.
struct Handed {
    HandOverMutex mutex;
    HandOverCondition condition;
    bool waiting = false;  // the waiter holds the lock, or sleeps on the condition
    bool ready = false;
};

// Locks `mutex` by try_lock within `limit`: a lock that a waiter kept while it slept
// fails the test here.
Lock LockWithin(HandOverMutex& mutex, Clock::duration limit) {
    // Polls with try_lock every millisecond instead of blocking, so a mutex that is never released
    // gives back an unowned lock after `limit` instead of hanging; callers check owns_lock.
    const Clock::time_point end = Clock::now() + limit;
    Lock lock(mutex, std::try_to_lock);
    while (!lock.owns_lock() && Clock::now() < end) {
        std::this_thread::sleep_for(1ms);
        lock.try_lock();
    }
    return lock;
}

// Holds the lock once the waiter sleeps on the condition: it set `waiting` with the lock
// held, and only its wait lets the lock go.
Lock LockOnceWaiting(Handed& handed) {
    // The waiter sets `waiting` with the lock held and lets the lock go only inside its wait, so
    // taking the lock while `waiting` is true proves it sleeps on the condition. A false read
    // means it has not started yet, so the lock is dropped and taken again. It also returns when
    // the lock cannot be taken or kLimit has passed, leaving the caller's asserts to tell which.
    const Clock::time_point end = Clock::now() + kLimit;
    for (;;) {
        Lock lock = LockWithin(handed.mutex, kLimit);
        if (!lock.owns_lock() || handed.waiting || Clock::now() >= end) return lock;
        lock.unlock();
        std::this_thread::sleep_for(1ms);
    }
}

using Wait = std::function<bool(HandOverCondition&, Lock&, const std::function<bool()>&)>;

// Binds a fixed timeout of any duration type, double-based ones included, into a Wait, so one
// table can mix plain waits with wait_for cases.
template <typename Duration>
Wait WaitForUpTo(Duration timeout) {
    return [timeout](HandOverCondition& condition, Lock& lock, const std::function<bool()>& ready) {
        return condition.wait_for(lock, timeout, ready);
    };
}

struct WokenCase {
    const char* name;
    Wait wait;
    bool notifyAll;
};

TEST(HandOverLock, AWaiterWokenByANotifySeesItsConditionTrue) {
    const WokenCase cases[] = {
        {"wait", [](HandOverCondition& c, Lock& l, const std::function<bool()>& r) { c.wait(l, r); return r(); },
         false},
        {"wait, notify_all", [](HandOverCondition& c, Lock& l, const std::function<bool()>& r) { c.wait(l, r); return r(); },
         true},
        {"wait_for 10 s", WaitForUpTo(10s), false},
        {"wait_for 10 s, notify_all", WaitForUpTo(10s), true},
        // Timeouts that overflow the clock if added to it as they are: the wait must still
        // sleep until it is woken, neither end at once nor miss the wake-up.
        {"wait_for nanoseconds::max()", WaitForUpTo(std::chrono::nanoseconds::max()), false},
        {"wait_for microseconds::max()", WaitForUpTo(std::chrono::microseconds::max()), false},
        {"wait_for hours::max()", WaitForUpTo(std::chrono::hours::max()), true},
        {"wait_for 1e300 s as a double", WaitForUpTo(std::chrono::duration<double>(1e300)), false},
    };
    for (const WokenCase& test : cases) {
        SCOPED_TRACE(test.name);
        auto handed = std::make_shared<Handed>();
        // The waiter returns two things: what the wait returned and whether it got the lock back.
        // The test thread reads neither until the wait has ended.
        Bounded<std::pair<bool, bool>> waiter([handed, wait = test.wait] {
            Lock lock(handed->mutex);
            handed->waiting = true;
            const bool result = wait(handed->condition, lock, [&handed] { return handed->ready; });
            return std::pair{result, lock.owns_lock()};
        });
        {
            Lock lock = LockOnceWaiting(*handed);
            ASSERT_TRUE(lock.owns_lock()) << "the waiter kept the lock while it waited";
            ASSERT_TRUE(handed->waiting);
            // Set while holding the lock the waiter gave up; the lock is released at the closing
            // brace, before the notify, so the woken waiter can take it back at once.
            handed->ready = true;
        }
        if (test.notifyAll) handed->condition.notify_all();
        else handed->condition.notify_one();
        const std::optional<std::pair<bool, bool>> outcome = waiter.Within(kLimit);
        ASSERT_TRUE(outcome.has_value()) << "the notify did not wake the waiter";
        EXPECT_TRUE(outcome->first);
        EXPECT_TRUE(outcome->second) << "the wait came back without the lock";
    }
}

struct TimeoutCase {
    const char* name;
    Clock::duration timeout;
};

TEST(HandOverLock, WaitForWithTheConditionFalseTimesOutNoSoonerThanAsked) {
    // Negative and zero timeouts must end at once with false; the sub-millisecond and 1.2 ms cases
    // would show a wait shortened to whole milliseconds, since EXPECT_GE demands at least the time
    // asked for.
    const TimeoutCase cases[] = {
        {"negative", -5ms}, {"zero", 0ms}, {"a part of a millisecond", 300us},
        {"a millisecond and a bit", 1ms + 200us}, {"30 ms", 30ms},
    };
    for (const TimeoutCase& test : cases) {
        SCOPED_TRACE(test.name);
        auto handed = std::make_shared<Handed>();
        Bounded<std::pair<bool, Clock::duration>> waiter([handed, timeout = test.timeout] {
            Lock lock(handed->mutex);
            const Clock::time_point start = Clock::now();
            const bool result = handed->condition.wait_for(lock, timeout, [] { return false; });
            return std::pair{result, Clock::now() - start};
        });
        const std::optional<std::pair<bool, Clock::duration>> outcome = waiter.Within(kLimit);
        ASSERT_TRUE(outcome.has_value()) << "the wait did not time out";
        EXPECT_FALSE(outcome->first);
        EXPECT_GE(outcome->second, test.timeout);
    }
}

// About forty notifies come over some 100 ms while `ready` stays false: a wait_for with a
// predicate must sleep again after each one and return false only once the full 200 ms have
// passed.
TEST(HandOverLock, WakeUpsWithTheConditionStillFalseDoNotEndTheWait) {
    constexpr auto timeout = 200ms;
    auto handed = std::make_shared<Handed>();
    Bounded<std::pair<bool, Clock::duration>> waiter([handed, timeout] {
        Lock lock(handed->mutex);
        handed->waiting = true;
        const Clock::time_point start = Clock::now();
        const bool result = handed->condition.wait_for(lock, timeout, [&handed] { return handed->ready; });
        return std::pair{result, Clock::now() - start};
    });
    // Ensures the waiter is asleep before the notifies begin; the temporary lock is released at
    // the end of this statement.
    ASSERT_TRUE(LockOnceWaiting(*handed).owns_lock());
    for (int i = 0; i < 20; ++i) {
        handed->condition.notify_all();
        handed->condition.notify_one();
        std::this_thread::sleep_for(5ms);
    }
    const std::optional<std::pair<bool, Clock::duration>> outcome = waiter.Within(kLimit);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->first);
    EXPECT_GE(outcome->second, timeout);
}

// Two threads hand a turn back and forth, each waking the other with notify_one: a lost
// wake-up shows as a wait that times out.
TEST(HandOverLock, TwoThreadsHandATurnBackAndForthWithoutLosingAWakeUp) {
    constexpr int kRounds = 2000;
    struct Turns {
        HandOverMutex mutex;
        HandOverCondition condition;
        int turn = 0;
        int handed = 0;
    };
    auto turns = std::make_shared<Turns>();
    // Each player waits up to 10 s for its turn, counts one hand-over, passes the turn, unlocks
    // and then wakes the other with notify_one. With only the two players on the condition, a
    // missed wake-up leaves the other waiting until its wait times out, and the player returns
    // false.
    const auto player = [turns](int me) {
        return [turns, me] {
            for (int round = 0; round < kRounds; ++round) {
                Lock lock(turns->mutex);
                if (!turns->condition.wait_for(lock, 10s, [&turns, me] { return turns->turn == me; })) return false;
                ++turns->handed;
                turns->turn = 1 - me;
                lock.unlock();
                turns->condition.notify_one();
            }
            return true;
        };
    };
    Bounded<bool> first(player(0));
    Bounded<bool> second(player(1));
    EXPECT_EQ(first.Within(60s), std::optional<bool>(true));
    EXPECT_EQ(second.Within(60s), std::optional<bool>(true));
    // Both players have returned; the count is still read under the lock, and two players of 2000
    // rounds each give 4000.
    std::lock_guard lock(turns->mutex);
    EXPECT_EQ(turns->handed, 2 * kRounds);
}

TEST(HandOverLock, OneThreadAtATimeHoldsTheLock) {
    struct Count {
        HandOverMutex mutex;
        long value = 0;
    };
    auto count = std::make_shared<Count>();
    // Four threads of 20000 unsynchronised increments each must end at exactly 80000; any overlap
    // of two holders shows as a lower total.
    constexpr int kThreads = 4, kEach = 20000;
    std::vector<std::unique_ptr<Bounded<bool>>> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.push_back(std::make_unique<Bounded<bool>>([count] {
            for (int j = 0; j < kEach; ++j) {
                std::lock_guard lock(count->mutex);
                ++count->value;  // not atomic: two holders at once lose counts
            }
            return true;
        }));
    for (auto& thread : threads) EXPECT_EQ(thread->Within(kLimit), std::optional<bool>(true));

    // The test thread keeps holding the lock while another thread tries it. That happens on a
    // separate thread because try_lock on a mutex the caller already owns is undefined behaviour
    // for standard mutexes.
    std::lock_guard lock(count->mutex);
    EXPECT_EQ(count->value, long{kThreads} * kEach);
    Bounded<bool> other([count] {
        const bool taken = count->mutex.try_lock();
        if (taken) count->mutex.unlock();
        return taken;
    });
    EXPECT_EQ(other.Within(kLimit), std::optional<bool>(false)) << "try_lock took a lock another thread holds";
}

// Checks try_lock both called directly and through unique_lock with try_to_lock, the form
// LockWithin uses.
TEST(HandOverLock, TryLockTakesAFreeLock) {
    HandOverMutex mutex;
    ASSERT_TRUE(mutex.try_lock());
    mutex.unlock();
    Lock lock(mutex, std::try_to_lock);
    EXPECT_TRUE(lock.owns_lock());
}

// DeadlineAfter clamps a non-positive duration to `now` and rounds a fraction up to a whole
// nanosecond, so half a nanosecond gives now + 1 ns. A sum past the clock's end saturates at
// time_point::max(): an hour before the end, two hours give the end, while one minute is added
// exactly.
TEST(HandOverDeadline, SaturatesWhereTheClockCannotCountAndRoundsUp) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point end = Clock::time_point::max();
    struct Case {
        const char* name;
        Clock::time_point deadline;
        Clock::time_point expected;
    };
    const Case cases[] = {
        {"negative", hand_over::DeadlineAfter(now, -1ms), now},
        {"zero", hand_over::DeadlineAfter(now, 0s), now},
        {"one nanosecond", hand_over::DeadlineAfter(now, 1ns), now + 1ns},
        {"300 us", hand_over::DeadlineAfter(now, 300us), now + 300us},
        {"half a nanosecond", hand_over::DeadlineAfter(now, std::chrono::duration<double, std::nano>(0.5)), now + 1ns},
        {"a day", hand_over::DeadlineAfter(now, 24h), now + 24h},
        {"nanoseconds::max()", hand_over::DeadlineAfter(now, std::chrono::nanoseconds::max()), end},
        {"milliseconds::max()", hand_over::DeadlineAfter(now, std::chrono::milliseconds::max()), end},
        {"hours::max()", hand_over::DeadlineAfter(now, std::chrono::hours::max()), end},
        {"1e300 s", hand_over::DeadlineAfter(now, std::chrono::duration<double>(1e300)), end},
        {"an hour before the clock's end, two hours", hand_over::DeadlineAfter(end - 1h, 2h), end},
        {"an hour before the clock's end, a minute", hand_over::DeadlineAfter(end - 1h, 1min), end - 1h + 1min},
    };
    for (const Case& test : cases) EXPECT_EQ(test.deadline, test.expected) << test.name;
}

// Rounds up to whole milliseconds, so 1 ns and 999 µs give 1 and 1 ms + 1 ns gives 2, while zero
// stays 0. Any time at or past kForever, 2^33 ms and the clock's maximum included, is capped at
// kForever − 1.
TEST(HandOverDeadline, MillisecondsToSleepRoundUpAndNeverMeanForever) {
    constexpr std::uint32_t kLongest = hand_over::kForever - 1;
    struct Case {
        Clock::duration remaining;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0ns, 0},
        {1ns, 1},
        {999us, 1},
        {1ms, 1},
        {1ms + 1ns, 2},
        {std::chrono::milliseconds(kLongest), kLongest},
        {std::chrono::milliseconds(hand_over::kForever), kLongest},
        {std::chrono::milliseconds(std::uint64_t{1} << 33), kLongest},
        {Clock::duration::max(), kLongest},
    };
    for (const Case& test : cases)
        EXPECT_EQ(hand_over::MillisecondsToSleep(test.remaining), test.expected)
            << std::chrono::duration_cast<std::chrono::nanoseconds>(test.remaining).count() << " ns";
}

}  // namespace
