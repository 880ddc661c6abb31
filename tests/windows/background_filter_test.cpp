// The filter box's matching on a machine that gives it fewer threads than it asks for: it
// works with those it is given, and with none it matches on the thread that asks, handing
// its lines back through the window's messages as ever.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/background_filter.h"
#include "remote_window.h"
#include "results/collation_win.h"
#include "winui/application.h"
#include "probes/refusing_thread_starter.h"

namespace {

// A font in which every byte is one pixel wide: a line is as wide as it is long.
cp932::LineWidth OnePixelAByte() {
    std::array<int, 256> singleByte{};
    singleByte.fill(1);
    return cp932::LineWidth(singleByte, 2);
}

FoundFile Found(const std::string& line) {
    FoundFile file;
    file.line = line;
    return file;
}

struct Hand {
    std::vector<std::uint32_t> lines;
    std::size_t wholeCount = 0;
    bool appended = false;
    int widest = 0;
    bool operator==(const Hand&) const = default;
};

void PrintTo(const Hand& hand, std::ostream* out) {
    *out << "{" << ::testing::PrintToString(hand.lines) << ", " << hand.wholeCount << ", " << hand.appended << ", "
         << hand.widest << "}";
}

TEST(BackgroundFilterThreads, AFilterShortOfThreadsHandsTheLinesThatHoldItsText) {
    struct Case {
        const char* what;
        std::size_t starts;
        bool onTheAskingThread;
    };
    const Case cases[] = {
        {"every thread", SIZE_MAX, false},
        {"the first thread alone", 1, false},
        {"no thread at all", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        winui::Application application;
        WindowsCollation collation;
        ResultList results(collation);
        for (const char* line : {"a plan.jww", "section.jww", "PLAN two.jww", "roof.jww"}) results.Add(Found(line));
        std::vector<Hand> hands;
        auto handed = [&](std::size_t count) {
            return remote::WaitUntil([&] {
                application.ProcessMessages();
                return hands.size() >= count;
            });
        };
        BackgroundFilter filter(
            results,
            {[&](std::vector<std::uint32_t> lines, std::size_t wholeCount, bool appended, int widest) {
                 hands.push_back({std::move(lines), wholeCount, appended, widest});
             },
             [](int) {}},
            RefusingAfter(c.starts));

        filter.SetText(FilterText{"plan", {}}, results.Count(), OnePixelAByte());
        if (c.onTheAskingThread) {
            application.ProcessMessages();
            EXPECT_EQ(hands.size(), 1u) << "matched before SetText returned";
        }
        ASSERT_TRUE(handed(1));
        // "PLAN two.jww" is the widest of the two.
        EXPECT_EQ(hands[0], (Hand{{0, 2}, 4, false, 12}));

        results.Add(Found("plan 3.jww"));
        results.Add(Found("roof 2.jww"));
        filter.LinesAdded(results.Count());
        ASSERT_TRUE(handed(2));
        EXPECT_EQ(hands[1], (Hand{{0, 2, 4}, 6, true, -1}));

        filter.ListClearing();
        results.Clear();
        ASSERT_TRUE(handed(3));
        EXPECT_EQ(hands[2], (Hand{{}, 0, false, 0}));
        EXPECT_EQ(hands.size(), 3u);
    }
}

}  // namespace
