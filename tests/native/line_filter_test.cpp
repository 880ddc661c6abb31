#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "results/line_filter.h"

namespace {

// A list as the filter reads it, counting the lines it reads.
struct Lines {
    std::vector<std::string> texts;
    mutable std::size_t reads = 0;

    LineFilter::LineAt Reader() const {
        return [this](std::size_t position) {
            ++reads;
            return std::string_view(texts.at(position));
        };
    }
};

std::vector<std::uint32_t> Shown(const LineFilter& filter) {
    std::vector<std::uint32_t> shown;
    for (std::size_t i = 0; i < filter.ShownCount(); ++i) shown.push_back(static_cast<std::uint32_t>(filter.ShownLine(i)));
    return shown;
}

// The lines of `lines` that hold `text`, each looked at on its own.
std::vector<std::uint32_t> Holding(const Lines& lines, std::string_view text) {
    FoldedSearch search(text);
    std::vector<std::uint32_t> found;
    for (std::size_t i = 0; i < lines.texts.size(); ++i) {
        if (search.FoundIn(lines.texts[i])) found.push_back(static_cast<std::uint32_t>(i));
    }
    return found;
}

// Many lines of a few words: "ab" in about a third, "abc" in fewer.
Lines ManyLines(std::size_t count) {
    const char* words[] = {"abc", "abd", "xbc", "zzz", "ABX", "qab"};
    Lines lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines.texts.push_back(std::string(words[i % 6]) + "_" + words[(i / 6) % 6] + "_" + std::to_string(i));
    }
    return lines;
}

const std::atomic<bool> kNeverStop{false};

TEST(LineFilterTest, NewTextShowsTheLinesHoldingItInOrder) {
    Lines lines{{"2010/01/01 - PLAN_1.jww", "2011/01/01 - elev.jww", "2012/01/01 - x_plan.jww", "plain"}};
    LineFilter filter;
    filter.SetText("plan");
    ASSERT_TRUE(filter.Update(lines.texts.size(), lines.Reader(), kNeverStop));
    EXPECT_EQ(Shown(filter), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(filter.WholeCount(), 4u);
    EXPECT_EQ(ShownOfWhole(filter.ShownCount(), filter.WholeCount()), "2 / 4");
}

TEST(LineFilterTest, EmptyTextShowsEveryLineWithoutReadingThem) {
    Lines lines = ManyLines(10);
    LineFilter filter;
    filter.SetText("abc");
    ASSERT_TRUE(filter.Update(10, lines.Reader(), kNeverStop));
    filter.SetText("");
    lines.reads = 0;
    ASSERT_TRUE(filter.Update(10, lines.Reader(), kNeverStop));
    EXPECT_EQ(lines.reads, 0u);
    EXPECT_EQ(Shown(filter), Holding(lines, ""));
    EXPECT_EQ(filter.ShownCount(), 10u);
}

TEST(LineFilterTest, NarrowingReadsOnlyTheLinesTheWiderTextFound) {
    Lines lines = ManyLines(600);
    LineFilter filter;
    filter.SetText("b");
    ASSERT_TRUE(filter.Update(600, lines.Reader(), kNeverStop));
    for (std::string_view text : {"ab", "abc", "_abc" /* typed before */, "_ABC_"}) {
        SCOPED_TRACE(std::string(text));
        const std::size_t wider = filter.ShownCount();
        lines.reads = 0;
        filter.SetText(text);
        ASSERT_TRUE(filter.Update(600, lines.Reader(), kNeverStop));
        EXPECT_EQ(lines.reads, wider);
        EXPECT_FALSE(Shown(filter).empty());
        EXPECT_EQ(Shown(filter), Holding(lines, text));
    }
}

TEST(LineFilterTest, TextThatDoesNotNarrowReadsEveryLine) {
    struct Step {
        std::string_view from;
        std::string_view to;
    };
    // ｶﾞ extends ｶ byte for byte, but ガ is another character than カ.
    const Step steps[] = {{"abc", "ab"}, {"ab", "ac"}, {"\xB6", "\xB6\xDE"}};
    Lines lines{{"\x83\x4B", "\x83\x4A", "abc", "ab", "ac"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.from) + " to " + std::string(step.to));
        LineFilter filter;
        filter.SetText(step.from);
        ASSERT_TRUE(filter.Update(5, lines.Reader(), kNeverStop));
        lines.reads = 0;
        filter.SetText(step.to);
        ASSERT_TRUE(filter.Update(5, lines.Reader(), kNeverStop));
        EXPECT_EQ(lines.reads, 5u);
        EXPECT_EQ(Shown(filter), Holding(lines, step.to));
    }
}

TEST(LineFilterTest, LinesAddedAreMatchedAloneAndAppended) {
    Lines lines = ManyLines(60);
    LineFilter filter;
    filter.SetText("ab");
    ASSERT_TRUE(filter.Update(25, lines.Reader(), kNeverStop));
    EXPECT_EQ(filter.WholeCount(), 25u);
    lines.reads = 0;
    ASSERT_TRUE(filter.Update(60, lines.Reader(), kNeverStop));
    EXPECT_EQ(lines.reads, 35u);
    EXPECT_EQ(Shown(filter), Holding(lines, "ab"));
    EXPECT_EQ(filter.WholeCount(), 60u);

    // Narrowed while lines keep coming: the new ones are read once, the old matches again.
    const std::size_t wider = filter.ShownCount();
    lines.texts.push_back("abc_new");
    lines.reads = 0;
    filter.SetText("abc");
    ASSERT_TRUE(filter.Update(61, lines.Reader(), kNeverStop));
    EXPECT_EQ(lines.reads, wider + 1);
    EXPECT_EQ(Shown(filter), Holding(lines, "abc"));
}

// A stop seen in the middle of a run, then the next text typed: whatever the stop left,
// the next complete run shows what a filter made afresh would.
TEST(LineFilterTest, StoppedRunIsTakenUpByTheNextText) {
    const Lines lines = ManyLines(30000);
    struct Case {
        bool widerFirst;        // "b" matched in full before
        std::string_view first;
        std::size_t stopAtRead;  // the read during which the flag is set
        std::string_view second;
    };
    const Case cases[] = {
        {false, "ab", 5000, "ab"},   // a scan resumed as it was
        {false, "ab", 5000, "abc"},  // narrowed from half a scan
        {false, "ab", 5000, "zz"},   // another text altogether
        {true, "ab", 5000, "ab"},    // a narrowing resumed as it was
        {true, "ab", 5000, "abc"},   // narrowed again from half a narrowing
        {true, "ab", 5000, "b"},     // widened again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + std::string(c.second));
        LineFilter filter;
        if (c.widerFirst) {
            filter.SetText("b");
            ASSERT_TRUE(filter.Update(lines.texts.size(), lines.Reader(), kNeverStop));
        }
        std::atomic<bool> stop{false};
        std::size_t reads = 0;
        LineFilter::LineAt stopping = [&](std::size_t position) {
            if (++reads == c.stopAtRead) stop = true;
            return std::string_view(lines.texts[position]);
        };
        filter.SetText(c.first);
        EXPECT_FALSE(filter.Update(lines.texts.size(), stopping, stop));
        EXPECT_LT(reads, c.stopAtRead + 4096 + 1);  // polled within a few thousand lines
        filter.SetText(c.second);
        ASSERT_TRUE(filter.Update(lines.texts.size(), lines.Reader(), kNeverStop));
        EXPECT_EQ(Shown(filter), Holding(lines, c.second));
    }
}

TEST(LineFilterTest, StopFromAnotherThreadEndsTheRun) {
    const Lines lines = ManyLines(50000);
    LineFilter filter;
    filter.SetText("abc");
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> reads{0};
    bool finished = true;
    std::thread runner([&] {
        finished = filter.Update(lines.texts.size(), [&](std::size_t position) {
            // The first line waits for the stop, so the run cannot end before it.
            if (reads++ == 0) {
                while (!stop.load()) std::this_thread::yield();
            }
            return std::string_view(lines.texts[position]);
        }, stop);
    });
    while (reads.load() == 0) std::this_thread::yield();
    stop = true;  // no wait for the runner here: the window's thread would go on
    runner.join();
    EXPECT_FALSE(finished);
    EXPECT_LE(reads.load(), 4096u);
}

// With a crew the lines are checked in shares on several threads: the lines shown, in
// order, are those one thread finds, through new texts, narrowings, lines added and a stop.
TEST(LineFilterTest, ACrewFindsWhatOneThreadFinds) {
    const Lines lines = ManyLines(100000);
    const LineFilter::LineAt reader = [&lines](std::size_t position) { return std::string_view(lines.texts[position]); };
    WorkCrew crew(3);
    LineFilter filter;
    struct Step {
        std::string_view text;
        std::size_t count;  // lines in the list
    };
    const Step steps[] = {
        {"b", 40000}, {"ab", 40000}, {"ab", 100000}, {"abc", 100000}, {"abc_z", 100000}, {"x", 100000}, {"", 100000},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.text) + " over " + std::to_string(step.count));
        filter.SetText(step.text);
        ASSERT_TRUE(filter.Update(step.count, reader, kNeverStop, &crew));
        Lines listed;
        listed.texts.assign(lines.texts.begin(), lines.texts.begin() + static_cast<std::ptrdiff_t>(step.count));
        if (step.text.empty()) EXPECT_EQ(filter.ShownCount(), step.count);
        else EXPECT_EQ(Shown(filter), Holding(listed, step.text));
    }

    // A stop seen by whichever thread reads the 30,000th line ends the run; the next one
    // goes on from what the stop left.
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> reads{0};
    const LineFilter::LineAt stopping = [&](std::size_t position) {
        if (++reads == 30000) stop = true;
        return std::string_view(lines.texts[position]);
    };
    filter.SetText("qab");
    EXPECT_FALSE(filter.Update(lines.texts.size(), stopping, stop, &crew));
    ASSERT_TRUE(filter.Update(lines.texts.size(), reader, kNeverStop, &crew));
    EXPECT_EQ(Shown(filter), Holding(lines, "qab"));
}

TEST(LineFilterTest, CountTextGroupsThousands) {
    struct Case {
        std::size_t shown, whole;
        std::string_view text;
    };
    const Case cases[] = {
        {0, 0, "0 / 0"},
        {999, 1000, "999 / 1,000"},
        {1234, 245000, "1,234 / 245,000"},
        {100000, 1000000, "100,000 / 1,000,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownOfWhole(c.shown, c.whole), c.text);
}

}  // namespace
