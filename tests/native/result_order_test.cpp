#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result_test_lines.h"
#include "results/collation_sort.h"
#include "results/lead_weights.h"
#include "results/result_line.h"
#include "results/result_list.h"
#include "results/result_order.h"

namespace {

// The folding order turned round, to tell which decided an order: the stamp or the collation.
class ReversedCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override { return folding_.Compare(b, a); }
    // Each folded byte turned round, and a last byte above them all: a line that begins
    // another now sorts after it.
    void AppendSortKey(std::string_view line, std::string& key) const override {
        for (char c : line) key += static_cast<char>(255 - std::tolower(static_cast<unsigned char>(c)));
        key += '\xFF';
    }

private:
    FoldingCollation folding_;
};

// Counts what the sort asks of the collation.
class CountingCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override {
        ++comparisons;
        return folding.Compare(a, b);
    }
    void AppendSortKey(std::string_view line, std::string& key) const override {
        ++keys;
        keyed.emplace_back(line);
        folding.AppendSortKey(line, key);
    }

    FoldingCollation folding;
    mutable int comparisons = 0;
    mutable int keys = 0;
    mutable std::vector<std::string> keyed;
};

TEST(ResultOrderTest, SortsResultLinesOldestFirstThenByCollation) {
    FoldingCollation collation;
    ResultList list{collation};
    const LocalStamp march{2004, 3, 9, 7, 5, 2};
    const LocalStamp december{2003, 12, 1, 18, 30, 0};
    const std::string b = BuildResultLine(march, {}, "b.jww", "C:\\Work\\");
    const std::string a = BuildResultLine(december, {}, "a.jww", "C:\\Work\\");
    const std::string upperA = BuildResultLine(march, {}, "A.jww", "D:\\Other\\");

    for (const std::string& line : {b, a, upperA}) list.Add(File(line));
    list.Sort();
    EXPECT_EQ(Lines(list), (LineTexts{a, upperA, b}));
}

// A line whose time could not be shown is no date: it comes before every real one, the
// oldest a file system can hold included, in the sort and in the comparison of two lines;
// such lines among themselves by the collation.
TEST(ResultOrderTest, LinesWithoutAStampComeBeforeAllOthers) {
    FoldingCollation collation;
    ResultList list{collation};
    const std::string oldest = BuildResultLine(LocalStamp{1601, 1, 1, 9, 0, 0}, {}, "a.jww", "C:\\");
    const std::string later = BuildResultLine(LocalStamp{2004, 3, 9, 7, 5, 2}, {}, "0.jww", "C:\\");
    const std::string unknownB = BuildResultLine(std::nullopt, {}, "b.jww", "C:\\");
    const std::string unknownA = BuildResultLine(std::nullopt, {}, "A.jww", "C:\\");
    const LineTexts added{later, unknownB, oldest, unknownA};
    const LineTexts expected{unknownA, unknownB, oldest, later};

    for (const std::string& line : added) list.Add(File(line));
    list.Sort();
    EXPECT_EQ(Lines(list), expected);
    EXPECT_LT(CompareResultLines(unknownB, oldest, collation), 0);
    EXPECT_GT(CompareResultLines(oldest, unknownA, collation), 0);
}


TEST(ResultOrderTest, LinesOfEqualStampsAreOrderedByOneKeyEachWithoutComparisons) {
    CountingCollation collation;
    ResultList list{collation};
    const LocalStamp shared{2010, 1, 1, 0, 0, 0};
    const LocalStamp alone{2003, 12, 1, 18, 30, 0};
    const LocalStamp older{1999, 6, 5, 4, 3, 2};
    LineTexts added;
    // Names in several letter cases, some equal but for case, under two folders; one line
    // whose stamp no other line has.
    for (const char* name : {"b.jww", "A.jww", "c.jww", "a.jww", "B.JWW", "ab.jww", "A.JWW"})
        for (const char* folder : {"D:\\Other\\", "C:\\Work\\"})
            added.push_back(BuildResultLine(shared, {}, name, folder));
    added.push_back(BuildResultLine(alone, {}, "z.jww", "C:\\"));
    added.push_back(BuildResultLine(older, {}, "y.jww", "C:\\"));
    added.push_back(BuildResultLine(older, {}, "X.jww", "C:\\"));
    for (const std::string& line : added) list.Add(File(line));

    list.Sort();

    EXPECT_EQ(Lines(list), PairwiseOrder(added, collation.folding));
    EXPECT_EQ(collation.comparisons, 0);
    EXPECT_EQ(collation.keys, static_cast<int>(added.size()) - 1) << "one key for each line of a shared stamp";
    EXPECT_EQ(std::count(collation.keyed.begin(), collation.keyed.end(), added[14]), 0)
        << "the line whose stamp no other has needs no key";
}

TEST(CollationSortTest, ManyLinesSortedInPiecesAndMergedKeepThePairwiseOrder) {
    CountingCollation collation;
    LineTexts lines;
    for (int i = 0; i < 3000; ++i) {
        // Few distinct texts in several letter cases: many lines equal under the collation.
        std::string word = std::to_string((i * 37) % 101);
        lines.push_back(CaseForm("plan" + word + "x", static_cast<unsigned>(i)));
    }
    std::vector<std::uint32_t> elements(lines.size());
    for (std::uint32_t i = 0; i < elements.size(); ++i) elements[i] = i;
    int steps = 0;
    const CollationSortSteps sortSteps{[&](std::uint32_t i) { return std::string_view(lines[i]); }, [&] { ++steps; }};

    // A budget of a few hundred bytes: pieces of some forty lines, merged.
    SortByCollation(elements, collation, sortSteps, 300);

    LineTexts sorted;
    for (std::uint32_t i : elements) sorted.push_back(lines[i]);
    LineTexts expected = lines;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const std::string& a, const std::string& b) { return collation.folding.Compare(a, b) < 0; });
    EXPECT_EQ(sorted, expected);
    EXPECT_LE(collation.keys, 2 * static_cast<int>(lines.size())) << "a key at most twice per line";
    EXPECT_GT(collation.keys, static_cast<int>(lines.size())) << "the pieces were merged";
    EXPECT_EQ(collation.comparisons, 0);
    EXPECT_GE(steps, collation.keys);
}

// Two levels, as a word sort has them: letters regardless of case, hyphens left out, and
// blanks weighed above every letter, so that a line whose name begins another's name may
// sort after it; then the bytes as they are. Counts the whole keys it makes.
class TwoLevelCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override {
        std::string x, y;
        Key(a, x);
        Key(b, y);
        return x.compare(y);
    }
    void AppendSortKey(std::string_view line, std::string& key) const override {
        keyed.emplace_back(line);
        Key(line, key);
    }
    void AppendPrimaryWeights(std::string_view text, std::string& weights) const override { Weights(text, weights); }

    mutable std::vector<std::string> keyed;

private:
    static void Weights(std::string_view text, std::string& weights) {
        for (char c : text)
            if (c == ' ') weights += '\x7F';
            else if (c != '-') weights += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static void Key(std::string_view line, std::string& key) {
        Weights(line, key);
        key += '\x01';
        key.append(line);
    }
};

TEST(ResultOrderTest, LinesOfOneStampToldApartByStampAndNameNeedNoWholeKey) {
    TwoLevelCollation collation;
    ResultList list{collation};
    const LocalStamp shared{2010, 1, 1, 0, 0, 0};
    // Names alike but for case or hyphens, which only whole keys order; a name that begins
    // another; names alike beyond the first bytes of weights that are kept; one name in
    // two folders; and names that stand alone.
    const std::string longStart(40, 'k');
    const std::vector<std::pair<std::string, std::string>> files = {
        {"plan.jww", "C:\\b\\"},      {"PLAN.jww", "C:\\a\\"},  {"pl-an.jww", "C:\\a\\"},
        {"plan.jww", "C:\\a\\"},      {"plan.jwwx.jww", "C:\\"},  {"zeta.jww", "C:\\"},
        {longStart + "2.jww", "C:\\"}, {longStart + "1.jww", "C:\\"}, {"alpha.jww", "D:\\"},
        {"beta-2.jww", "C:\\"},         {"beta.jww", "C:\\"},       {"Beta.jww", "E:\\x\\"},
    };
    LineTexts added;
    for (const auto& [name, folder] : files) {
        added.push_back(BuildResultLine(shared, {}, name, folder));
        FoundFile file = File(added.back());
        file.pathStart = added.back().size() - folder.size() - name.size();
        list.Add(std::move(file));
    }
    // A line of another stamp, before them all.
    added.push_back(BuildResultLine(LocalStamp{2001, 1, 1, 0, 0, 0}, {}, "old.jww", "C:\\"));
    list.Add(File(added.back()));

    list.Sort();

    EXPECT_EQ(Lines(list), PairwiseOrder(added, collation));
    auto keyed = [&](const std::string& name) {
        return std::count_if(collation.keyed.begin(), collation.keyed.end(), [&](const std::string& line) {
            return line.find(" " + name) != std::string::npos;
        });
    };
    for (const char* alone : {"zeta.jww", "alpha.jww"}) EXPECT_EQ(keyed(alone), 0) << alone;
    for (const std::string& alike : {std::string("plan.jww"), std::string("pl-an.jww"), longStart + "1.jww"})
        EXPECT_GE(keyed(alike), 1) << alike;
    EXPECT_LT(collation.keyed.size(), files.size()) << "whole keys only where the leading weights cannot decide";
}

// The two-level collation, counting the primary weights it is asked for (from two threads
// when a sort has a helper).
class WeighingCollation : public TwoLevelCollation {
public:
    void AppendPrimaryWeights(std::string_view text, std::string& weights) const override {
        ++weighed;
        TwoLevelCollation::AppendPrimaryWeights(text, weights);
    }
    mutable std::atomic<int> weighed = 0;
};

// Random lines under a few stamps, each line of a stamp after the first its own name.
LineTexts RandomLinesOfFewStamps(int count, unsigned seed) {
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const LocalStamp stamps[] = {{2010, 1, 1, 0, 0, 0}, {2011, 5, 6, 7, 8, 9}, {2009, 12, 31, 23, 59, 59}};
    const std::string pieces[] = {"a", "B", "-", ".jww", std::string(20, 'c'), "z"};
    LineTexts lines;
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (unsigned length = 1 + next() % 5; length > 0; --length) name += pieces[next() % 6];
        name += ".jww";
        lines.push_back(BuildResultLine(stamps[next() % 3], {}, name, next() % 2 ? "C:\\a\\" : "D:\\"));
    }
    return lines;
}

TEST(ResultOrderTest, WeightsMadeWhileLinesAreAddedLeaveTheSortOnlyEachStampsFirstLine) {
    WeighingCollation collation;
    ResultList list{collation};
    const LineTexts added = RandomLinesOfFewStamps(3000, 777);
    for (const std::string& line : added) list.Add(File(line));
    collation.weighed = 0;

    list.Sort();

    // Each of the three stamps: its first line, and the weights its lines share.
    EXPECT_EQ(collation.weighed, 6);
    EXPECT_EQ(Lines(list), PairwiseOrder(added, collation));
}

TEST(LeadWeightsAheadTest, MakesWhatTheSortWouldMakeForLinesWhoseStampCameBefore) {
    TwoLevelCollation collation;
    LeadWeightsAhead ahead{collation, 3};
    const LocalStamp shared{2010, 1, 1, 0, 0, 0};
    const std::string longName = std::string(40, 'q') + ".jww";
    const LineTexts lines = {
        BuildResultLine(shared, {}, "first.jww", "C:\\"),              // the stamp's first line
        BuildResultLine(LocalStamp{2001, 2, 3, 4, 5, 6}, {}, "alone.jww", "C:\\"),  // a stamp of its own
        BuildResultLine(shared, {}, "Second-One.jww", "C:\\"),
        "not a result line of the built form",
        BuildResultLine(shared, {}, longName, "C:\\"),                 // weights beyond those kept
        BuildResultLine(shared, {}, "third.jww", "C:\\"),
        BuildResultLine(shared, {}, "fourth.jww", "C:\\"),             // past the most lines made
    };
    for (std::uint32_t number = 0; number < lines.size(); ++number)
        ahead.LineAdded(number, lines[number], 0);

    auto sortWouldMake = [&](const std::string& line) {
        std::string whole, stamp;
        collation.AppendPrimaryWeights(LeadingPartOfLine(line, 0), whole);
        collation.AppendPrimaryWeights(std::string_view(line).substr(0, kStampAndDashLength), stamp);
        return whole.substr(stamp.size(), kLeadWeightBytes);
    };
    for (std::uint32_t number : {0u, 1u, 3u, 6u}) EXPECT_FALSE(ahead.Of(number).has_value()) << number;
    for (std::uint32_t number : {2u, 4u, 5u}) {
        ASSERT_TRUE(ahead.Of(number).has_value()) << number;
        EXPECT_EQ(*ahead.Of(number), sortWouldMake(lines[number])) << number;
    }
    EXPECT_EQ(ahead.Of(4)->size(), kLeadWeightBytes);

    ahead.Clear();
    EXPECT_FALSE(ahead.Of(2).has_value());
}

TEST(CollationSortTest, LeadingWeightsOrderAsWholeKeysForAnyNamesAndFolders) {
    // Random names of a few pieces (letters in either case, hyphens, a second extension, a
    // long run of one letter) in a few folders: many names are alike but for a hyphen or
    // case, begin others, or are alike beyond the weights kept, so runs of every shape
    // come about.
    TwoLevelCollation collation;
    const LocalStamp shared{2010, 1, 1, 0, 0, 0};
    LineTexts lines;
    std::vector<std::size_t> pathStarts;
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const char letters[] = "aAbB-";
    const std::string pieces[] = {"a", "A", "b", "-", ".jww", std::string(20, 'a')};
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        for (unsigned length = 1 + next() % 6; length > 0; --length) name += pieces[next() % 6];
        name += ".jww";
        std::string folder = std::string("C:\\") + letters[next() % 4] + "\\";
        lines.push_back(BuildResultLine(shared, {}, name, folder));
        pathStarts.push_back(lines.back().size() - folder.size() - name.size());
    }
    std::vector<std::uint32_t> elements(lines.size());
    for (std::uint32_t i = 0; i < elements.size(); ++i) elements[i] = i;
    CollationSortSteps steps{[&](std::uint32_t i) { return std::string_view(lines[i]); }, [] {}};
    steps.leadOf = [&](std::uint32_t i) { return LeadingPartOfLine(lines[i], pathStarts[i]); };
    steps.sharedLength = kStampAndDashLength;

    SortByCollation(elements, collation, steps, 2000);

    LineTexts sorted;
    for (std::uint32_t i : elements) sorted.push_back(lines[i]);
    EXPECT_EQ(sorted, PairwiseOrder(lines, collation));
}

TEST(CollationSortTest, AStepThatThrowsEndsTheSortWithItsHelperStoppedAndJoined) {
    // Enough lines for a helper thread to make half the leading weights; the window's
    // turn fails part-way through the other half.
    TwoLevelCollation collation;
    LineTexts lines;
    std::vector<std::size_t> pathStarts;
    for (int i = 0; i < 6000; ++i) {
        std::string name = "n" + std::to_string((i * 7919) % 6000) + ".jww";
        lines.push_back(BuildResultLine(LocalStamp{2010, 1, 1, 0, 0, 0}, {}, name, "C:\\"));
        pathStarts.push_back(lines.back().size() - 3 - name.size());
    }
    std::vector<std::uint32_t> elements(lines.size());
    for (std::uint32_t i = 0; i < elements.size(); ++i) elements[i] = i;
    int turns = 0;
    CollationSortSteps steps{[&](std::uint32_t i) { return std::string_view(lines[i]); }, [&] {
                                 if (++turns == 500) throw std::runtime_error("the window failed");
                             }};
    steps.leadOf = [&](std::uint32_t i) { return LeadingPartOfLine(lines[i], pathStarts[i]); };
    steps.sharedLength = kStampAndDashLength;

    EXPECT_THROW(SortByCollation(elements, collation, steps), std::runtime_error);
    EXPECT_EQ(turns, 500);

    // The same lines sort whole afterwards: nothing was left running over them.
    steps.step = [] {};
    SortByCollation(elements, collation, steps);
    LineTexts sorted;
    for (std::uint32_t i : elements) sorted.push_back(lines[i]);
    EXPECT_EQ(sorted, PairwiseOrder(lines, collation));
}

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(CompareResultLinesTest, StampDigitsDecideWhenLayoutsMatch) {
    // The reversed collation puts "2003..." after "2004...": wherever the result says
    // otherwise, the stamp digits decided.
    ReversedCollation reversed;
    struct Case {
        const char* label;
        std::string a, b;
        int expectedSign;
    };
    const LocalStamp older{2003, 12, 1, 18, 30, 0};
    const LocalStamp newer{2004, 3, 9, 7, 5, 2};
    const LocalStamp secondLater{2004, 3, 9, 7, 5, 4};
    const DateTimeSeparators slash{'/', ':'};
    const DateTimeSeparators dash{'-', ':'};
    const Case cases[] = {
        {"older date first", BuildResultLine(older, slash, "b.jww", "C:\\"),
         BuildResultLine(newer, slash, "a.jww", "C:\\"), -1},
        {"newer date last", BuildResultLine(newer, slash, "a.jww", "C:\\"),
         BuildResultLine(older, slash, "b.jww", "C:\\"), 1},
        {"seconds count", BuildResultLine(newer, dash, "a.jww", "C:\\"),
         BuildResultLine(secondLater, dash, "b.jww", "C:\\"), -1},
        {"same stamp falls back to collation", BuildResultLine(newer, slash, "a.jww", "C:\\"),
         BuildResultLine(newer, slash, "b.jww", "C:\\"), 1},
        {"different date separators fall back to collation", BuildResultLine(older, slash, "a.jww", "C:\\"),
         BuildResultLine(newer, dash, "a.jww", "C:\\"), 1},
        {"different time separators fall back to collation",
         BuildResultLine(older, {'/', '.'}, "a.jww", "C:\\"), BuildResultLine(newer, slash, "a.jww", "C:\\"), 1},
        {"line without a stamp falls back to collation", "2003 plan", BuildResultLine(newer, slash, "a.jww", "C:\\"),
         1},
        {"short lines fall back to collation", "2003", "2004", 1},
        {"different byte between date and time falls back to collation", "2003/12/01T18:30:00 a",
         BuildResultLine(newer, slash, "a.jww", "C:\\"), 1},
        {"identical lines", BuildResultLine(newer, slash, "a.jww", "C:\\"),
         BuildResultLine(newer, slash, "a.jww", "C:\\"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Sign(CompareResultLines(c.a, c.b, reversed)), c.expectedSign);
    }
}

}  // namespace
