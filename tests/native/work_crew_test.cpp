#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/work_crew.h"
#include "probes/refusing_thread_starter.h"

namespace {

TEST(WorkCrewTest, HelpersForAMachineLeaveOneProcessorAndStayWithinTheMost) {
    struct Case {
        unsigned processors;
        std::size_t most, helpers;
    };
    const Case cases[] = {{0, 3, 0}, {1, 3, 0}, {2, 3, 1}, {4, 3, 3}, {16, 3, 3}, {16, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(WorkCrew::HelpersFor(c.processors, c.most), c.helpers) << c.processors;
}

// Every share runs once a job, its own on the caller's thread, and Run returns only when
// all have ended: job after job, as a filter's batches come.
TEST(WorkCrewTest, EachJobRunsEveryShareOnceAndEndsWithThem) {
    for (std::size_t helpers : {0u, 1u, 3u}) {
        SCOPED_TRACE(helpers);
        WorkCrew crew(helpers);
        ASSERT_EQ(crew.Shares(), helpers + 1);
        const std::thread::id caller = std::this_thread::get_id();
        for (int round = 0; round < 200; ++round) {
            std::vector<std::atomic<int>> runs(crew.Shares());
            std::atomic<bool> shareZeroOnCaller{false};
            crew.Run([&](std::size_t share) {
                if (share == 0) shareZeroOnCaller = std::this_thread::get_id() == caller;
                // A share that is slow to end: Run must still wait for it.
                if (share == crew.Shares() - 1) std::this_thread::yield();
                ++runs[share];
            });
            for (std::size_t share = 0; share < runs.size(); ++share) ASSERT_EQ(runs[share].load(), 1) << share;
            ASSERT_TRUE(shareZeroOnCaller);
        }
    }
}

// Every index is called once, by the share whose run of neighbours holds it; a stop ends
// the shares early and says so.
TEST(WorkCrewTest, ForEachIndexCallsEveryIndexOnceInRunsOfNeighboursUntilAStop) {
    WorkCrew crew(2);
    const std::atomic<bool> go{false};
    constexpr std::size_t kCount = 10001;
    std::vector<std::atomic<int>> calls(kCount);
    std::vector<std::size_t> shareOf(kCount);
    ASSERT_TRUE(crew.ForEachIndex(kCount, go, [&](std::size_t share, std::size_t index) {
        ++calls[index];
        shareOf[index] = share;
    }));
    for (std::size_t index = 0; index < kCount; ++index) ASSERT_EQ(calls[index].load(), 1) << index;
    EXPECT_EQ(shareOf.front(), 0u);
    EXPECT_EQ(shareOf.back(), crew.Shares() - 1);
    EXPECT_TRUE(std::is_sorted(shareOf.begin(), shareOf.end()));

    std::atomic<bool> stop{false};
    std::atomic<std::size_t> called{0};
    EXPECT_FALSE(crew.ForEachIndex(100000, stop, [&](std::size_t, std::size_t) {
        if (++called == 10) stop = true;
    }));
    EXPECT_LE(called.load(), crew.Shares() * WorkCrew::kIndicesBetweenPolls);
}

// A machine short of threads: the crew works with the helpers that started, or on the
// caller's thread alone, each share on a thread of its own, and its end joins them.
TEST(WorkCrewTest, ACrewShortOfThreadsWorksWithTheHelpersThatStarted) {
    struct Case {
        const char* what;
        std::size_t helpers, starts;
    };
    const Case cases[] = {{"the first refused", 3, 0}, {"the second of three refused", 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkCrew crew(c.helpers, RefusingAfter(c.starts));
        ASSERT_EQ(crew.Shares(), c.starts + 1);
        for (int round = 0; round < 50; ++round) {
            std::vector<std::thread::id> threadOf(crew.Shares());
            std::vector<std::atomic<int>> runs(crew.Shares());
            crew.Run([&](std::size_t share) {
                threadOf[share] = std::this_thread::get_id();
                ++runs[share];
            });
            for (std::size_t share = 0; share < runs.size(); ++share) ASSERT_EQ(runs[share].load(), 1) << share;
            EXPECT_EQ(threadOf[0], std::this_thread::get_id());
            EXPECT_EQ(std::set<std::thread::id>(threadOf.begin(), threadOf.end()).size(), threadOf.size());
        }
        const std::atomic<bool> go{false};
        constexpr std::size_t kCount = 10001;
        std::vector<std::atomic<int>> calls(kCount);
        ASSERT_TRUE(crew.ForEachIndex(kCount, go, [&](std::size_t, std::size_t index) { ++calls[index]; }));
        for (std::size_t index = 0; index < kCount; ++index) ASSERT_EQ(calls[index].load(), 1) << index;
    }
}

}  // namespace
