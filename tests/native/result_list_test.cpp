#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/collation_sort.h"
#include "results/lead_weights.h"
#include "results/result_line.h"
#include "results/result_list.h"
#include "results/result_order.h"

namespace {

// Compares bytes with ASCII letters folded to lower case.
class FoldingCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) {
            int x = std::tolower(static_cast<unsigned char>(a[i]));
            int y = std::tolower(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }
    void AppendSortKey(std::string_view line, std::string& key) const override {
        for (char c : line) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
};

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

class RecordingView : public ResultListView {
public:
    void LinesCleared() override { events.push_back("cleared"); }
    void LinesReordered(std::span<const std::uint32_t> newPositionOf) override {
        events.push_back("reordered");
        newPositions.assign(newPositionOf.begin(), newPositionOf.end());
    }

    std::vector<std::string> events;
    std::vector<std::uint32_t> newPositions;  // as the last reorder told them
};

FoundFile File(std::string line) {
    FoundFile file;
    file.line = std::move(line);
    return file;
}

std::vector<std::string> Lines(const ResultList& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i) lines.emplace_back(list.At(i).line);
    return lines;
}

using Events = std::vector<std::string>;
using LineTexts = std::vector<std::string>;

class ResultListTest : public ::testing::Test {
protected:
    ResultListTest() { list.SetView(&view); }

    // Where the list has the line, a line that names its file.
    std::ptrdiff_t PositionOf(std::string line) const { return list.FindDuplicate(File(std::move(line))); }

    FoldingCollation collation;
    RecordingView view;
    ResultList list{collation};
};

// A search appends on its own thread: the view, on the window's, learns of new lines from
// Count when it looks, and is not called from the search's.
TEST_F(ResultListTest, AddAppendsWithoutTellingTheView) {
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(list.Add(File("c")), 0u);
    EXPECT_EQ(list.Add(File("a")), 1u);
    EXPECT_EQ(list.Add(File("b")), 2u);

    EXPECT_EQ(Lines(list), (LineTexts{"c", "a", "b"}));
    EXPECT_TRUE(view.events.empty());
}

TEST_F(ResultListTest, SortingReordersStablyAndTellsTheView) {
    for (const char* line : {"B", "a", "b", "A", "c"}) list.Add(File(line));
    view.events.clear();

    list.Sort();

    EXPECT_TRUE(list.Sorted());
    // Lines equal under the collation keep the order they were added in.
    EXPECT_EQ(Lines(list), (LineTexts{"a", "A", "B", "b", "c"}));
    EXPECT_EQ(view.events, (Events{"reordered"}));
    // Where each line went, so that a selection on screen can follow its files.
    EXPECT_EQ(view.newPositions, (std::vector<std::uint32_t>{2, 0, 3, 1, 4}));
}

// Case forms of `word`: letter i is upper case when bit i of `pattern` is set.
std::string CaseForm(std::string word, unsigned pattern) {
    for (std::size_t i = 0; i < word.size(); ++i)
        if (pattern & (1u << i)) word[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
    return word;
}

TEST_F(ResultListTest, SortingManyEqualLinesKeepsTheirOrder) {
    // Enough lines that a sort which is not stable would show it.
    LineTexts firstGroup, secondGroup;
    for (unsigned i = 0; i < 64; ++i) {
        std::string line = CaseForm(i % 2 ? "aaaaaa" : "bbbbbb", i);
        (i % 2 ? firstGroup : secondGroup).push_back(line);
        list.Add(File(line));
    }
    list.Sort();

    LineTexts expected = firstGroup;
    expected.insert(expected.end(), secondGroup.begin(), secondGroup.end());
    EXPECT_EQ(Lines(list), expected);
}

TEST_F(ResultListTest, AnAddAfterTheSortAppendsAndTheNextSortStartsFromWhereLinesStand) {
    for (const char* line : {"c", "a"}) list.Add(File(line));
    list.Sort();
    EXPECT_TRUE(list.Sorted());
    view.events.clear();
    EXPECT_EQ(list.Add(File("b")), 2u);

    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(Lines(list), (LineTexts{"a", "c", "b"}));
    EXPECT_TRUE(view.events.empty());
    EXPECT_EQ(PositionOf("B"), 2);
    EXPECT_EQ(PositionOf("C"), 1);

    // Sorted again: the view learns where each line went from where it stood, not from the
    // order the lines were added in.
    list.Sort();
    EXPECT_EQ(Lines(list), (LineTexts{"a", "b", "c"}));
    EXPECT_EQ(view.events, (Events{"reordered"}));
    EXPECT_EQ(view.newPositions, (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_EQ(PositionOf("C"), 2);
}

TEST_F(ResultListTest, ClearEmptiesTheListAndItsIndex) {
    for (const char* line : {"a", "b"}) list.Add(File(line));
    view.events.clear();

    list.Clear();

    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(PositionOf("a"), -1);
    EXPECT_EQ(view.events, (Events{"cleared"}));

    EXPECT_EQ(list.Add(File("b")), 0u);
    EXPECT_EQ(PositionOf("B"), 0);
    EXPECT_EQ(PositionOf("a"), -1);
}

// The list keeps its lines' text end to end in blocks of its own: every line must come
// back whole and unmoved however the blocks fill, a line longer than a block included.
TEST_F(ResultListTest, KeepsEveryLineWholeAcrossItsTextBlocks) {
    auto lineOf = [](std::size_t i) {
        const std::size_t length = i == 700 ? 300'000 : i % 3 == 0 ? 0 : 100 + i % 400;
        std::string line(length, static_cast<char>('a' + i % 26));
        if (!line.empty()) line.back() = static_cast<char>('0' + i % 10);
        return line;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first filling" : "after clearing");
        std::vector<std::string_view> first;
        for (std::size_t i = 0; i < 3000; ++i) {
            FoundFile file = File(lineOf(i));
            file.pathStart = i % 2 == 0 ? file.line.size() / 2 : std::string::npos;
            list.Add(std::move(file));
            first.push_back(list.At(i).line);
        }
        for (std::size_t i = 0; i < 3000; ++i) {
            const ListedFile listed = list.At(i);
            ASSERT_EQ(listed.line, lineOf(i)) << "line " << i;
            EXPECT_EQ(listed.line.data(), first[i].data()) << "line " << i << " moved";
            EXPECT_EQ(listed.pathStart, i % 2 == 0 ? lineOf(i).size() / 2 : std::string::npos) << "line " << i;
        }
        list.Clear();
    }
}

TEST_F(ResultListTest, FindDuplicateMatchesWholeLineIgnoringCase) {
    EXPECT_EQ(PositionOf("anything"), -1);  // empty list
    list.Add(File("C:\\Work\\Plan.jww"));
    list.Add(File("C:\\Work\\\x82\x60.jww"));  // Ａ.jww

    struct Case {
        std::string_view query;
        std::ptrdiff_t expected;
    };
    const Case cases[] = {
        {"C:\\Work\\Plan.jww", 0},
        {"c:\\work\\PLAN.JWW", 0},
        {"C:\\Work\\\x82\x81.JWW", 1},  // ａ.JWW
        {"C:\\Work\\Plan", -1},
        {"C:\\Work\\Plan.jww ", -1},
        {"", -1},
        {"C:\\Work\\A.jww", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.query));
        EXPECT_EQ(PositionOf(std::string(c.query)), c.expected);
    }
}

TEST_F(ResultListTest, FindDuplicateFollowsLinesWhenSortingMovesThem) {
    for (const char* line : {"d", "c", "b", "a"}) list.Add(File(line));
    list.Sort();
    for (const char* line : {"a", "b", "c", "d"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(list.At(static_cast<std::size_t>(PositionOf(line))).line, line);
    }
    EXPECT_EQ(PositionOf("A"), 0);
    EXPECT_EQ(PositionOf("D"), 3);

    // A line added after the sort goes to the end; the others stay where they are.
    list.Add(File("bb"));
    EXPECT_EQ(PositionOf("bb"), 4);
    EXPECT_EQ(PositionOf("c"), 2);
}

TEST_F(ResultListTest, FindDuplicateAfterManyAddsGrowTheIndex) {
    list.SetView(nullptr);
    constexpr int kLines = 10000;
    for (int i = 0; i < kLines; ++i) list.Add(File("C:\\Work\\plan" + std::to_string(i) + ".jww"));

    ASSERT_EQ(list.Count(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) {
        ASSERT_EQ(PositionOf("c:\\WORK\\PLAN" + std::to_string(i) + ".JWW"), i);
    }
    EXPECT_EQ(PositionOf("C:\\Work\\plan10000.jww"), -1);

    list.Sort();
    for (int i : {0, 1, 4999, 9999}) {
        SCOPED_TRACE(i);
        const std::string line = "C:\\Work\\plan" + std::to_string(i) + ".jww";
        const std::ptrdiff_t position = PositionOf(line);
        ASSERT_GE(position, 0);
        EXPECT_EQ(list.At(static_cast<std::size_t>(position)).line, line);
    }
}

TEST_F(ResultListTest, FindDuplicateGivesTheFirstOfEqualLinesAfterTheIndexGrows) {
    list.Add(File("C:\\Work\\Plan.jww"));
    list.Add(File("c:\\work\\plan.JWW"));
    EXPECT_EQ(PositionOf("C:\\WORK\\PLAN.JWW"), 0);

    for (int i = 0; i < 500; ++i) list.Add(File("other" + std::to_string(i)));
    EXPECT_EQ(PositionOf("C:\\WORK\\PLAN.JWW"), 0);
}

FoundFile FileWithPath(std::string line, std::u16string widePath) {
    FoundFile file = File(std::move(line));
    file.widePath = std::move(widePath);
    return file;
}

// A line whose text cannot name its file keeps its real path, and stands for the same
// file as another line only when both are equal and reach the same real path.
TEST_F(ResultListTest, FindDuplicateKnowsLinesThatCannotNameTheirFileByTheirRealPath) {
    const std::string line = "2004/03/09 07:05:02 - ?.jww  C:\\K\\?.jww";
    list.Add(File("C:\\Work\\Plan.jww"));
    list.Add(FileWithPath(line, u"C:\\K\\\uAC00.jww"));          // 가.jww
    list.Add(FileWithPath("C:\\Caf?\\a.jww", u"C:\\Caf\u00E9\\a.jww"));  // Café

    struct Case {
        const char* what;
        FoundFile file;
        std::ptrdiff_t expected;
    };
    const Case cases[] = {
        {"a line naming its file: an equal line", File("c:\\work\\PLAN.JWW"), 0},
        {"the same file reached again", FileWithPath(line, u"C:\\K\\\uAC00.jww"), 1},
        {"the same file in other letter case", FileWithPath("C:\\CAF?\\A.JWW", u"c:\\CAF\u00C9\\A.jww"), 2},
        {"an equal line of another file", FileWithPath(line, u"C:\\K\\\uB098.jww"), -1},  // 나.jww
        {"the same real path, another line", FileWithPath(line + " ", u"C:\\K\\\uAC00.jww"), -1},
        {"a line naming its file is no line that cannot", File(line), -1},
        {"a line that cannot name its file is no line that can",
         FileWithPath("C:\\Work\\Plan.jww", u"C:\\Work\\Plan.jww"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list.FindDuplicate(c.file), c.expected);
    }
    EXPECT_EQ(PositionOf(line), -1) << "a line that names its file is no line that cannot";
}

// A folder of names with no code page 932 form, all written at the same moment, gives as
// many equal lines as files: each is kept, and each is still found after the index grows.
TEST_F(ResultListTest, ManyEqualLinesOfDifferentFilesAreKeptAndFound) {
    list.SetView(nullptr);
    constexpr int kFiles = 5000;
    const std::string line = "2004/03/09 07:05:02 - ??.jww";
    auto path = [](int i) { return u"C:\\K\\" + std::u16string(1, static_cast<char16_t>(0xAC00 + i)) + u".jww"; };
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(list.FindDuplicate(FileWithPath(line, path(i))), -1);
        list.Add(FileWithPath(line, path(i)));
    }
    ASSERT_EQ(list.Count(), static_cast<std::size_t>(kFiles));
    for (int i : {0, 1, 2499, 4999}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.FindDuplicate(FileWithPath(line, path(i))), i);
    }
}

TEST_F(ResultListTest, SortsResultLinesOldestFirstThenByCollation) {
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
TEST_F(ResultListTest, LinesWithoutAStampComeBeforeAllOthers) {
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

// The order of comparing whole lines pair by pair, equal lines in the order added.
LineTexts PairwiseOrder(LineTexts lines, const LineCollation& collation) {
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        return CompareResultLines(a, b, collation) < 0;
    });
    return lines;
}

TEST(ResultListSortTest, LinesOfEqualStampsAreOrderedByOneKeyEachWithoutComparisons) {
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

// Twenty thousand lines, every tenth with a stamp of its own, the rest sharing one, in no order.
LineTexts ScrambledLines() {
    const LocalStamp shared{2010, 1, 1, 0, 0, 0};
    LineTexts lines;
    for (int i = 0; i < 20000; ++i) {
        int scrambled = (i * 7919) % 20000;
        LocalStamp stamp = i % 10 ? shared : LocalStamp{2000 + scrambled % 30, 1 + scrambled % 12, 1, 0, 0, 0};
        lines.push_back(BuildResultLine(stamp, {}, "n" + std::to_string(scrambled) + ".jww", "C:\\"));
    }
    return lines;
}

// The search's thread makes the sorted order while the window goes on showing the lines as
// they stand; the window puts it in place, and learns where each line went, as a sort in
// one step would have told it.
TEST(ResultListSortTest, AnOrderMadeAsideAndTakenIsWhatSortingInPlaceGives) {
    FoldingCollation collation;
    const LineTexts added = ScrambledLines();
    ResultList inPlace{collation}, aside{collation};
    RecordingView inPlaceView, asideView;
    inPlace.SetView(&inPlaceView);
    aside.SetView(&asideView);
    for (const std::string& line : added) {
        inPlace.Add(File(line));
        aside.Add(File(line));
    }
    inPlace.Sort();

    int steps = 0;
    bool linesStood = true;
    ResultList::Order order = aside.SortedOrder([&] {
        ++steps;
        for (std::size_t position : {std::size_t{0}, std::size_t{9999}, std::size_t{19999}})
            linesStood = linesStood && aside.At(position).line == added[position];
    });
    EXPECT_GT(steps, 20);
    EXPECT_TRUE(linesStood);
    EXPECT_FALSE(aside.Sorted());
    EXPECT_EQ(Lines(aside), added) << "the list is as it was until the order is taken";
    EXPECT_TRUE(asideView.events.empty());

    aside.TakeOrder(std::move(order));
    EXPECT_TRUE(aside.Sorted());
    EXPECT_EQ(Lines(aside), PairwiseOrder(added, collation));
    EXPECT_EQ(Lines(aside), Lines(inPlace));
    EXPECT_EQ(asideView.events, (Events{"reordered"}));
    EXPECT_EQ(asideView.newPositions, inPlaceView.newPositions);
    EXPECT_EQ(aside.FindDuplicate(File(added[5])), inPlace.FindDuplicate(File(added[5])));
}

// A search that must end at once (the window closes) throws from the step: the sort ends
// wherever it is, and the list stands as it was, unsorted, to be added to or sorted again.
TEST(ResultListSortTest, AStepThatThrowsEndsTheSortAndLeavesTheListAsItWas) {
    FoldingCollation collation;
    const LineTexts added = ScrambledLines();
    ResultList list{collation};
    RecordingView view;
    list.SetView(&view);
    for (const std::string& line : added) list.Add(File(line));
    int allSteps = 0;
    (void)list.SortedOrder([&] { ++allSteps; });
    ASSERT_GT(allSteps, 30);

    struct SortEnded {};
    // While the stamps are read (a step every 4096 lines), while they are sorted (five runs
    // and their merges), and while the lines of one stamp are.
    for (int throwAt : {1, 10, 30}) {
        SCOPED_TRACE("the step that throws: " + std::to_string(throwAt));
        int steps = 0;
        EXPECT_THROW(list.SortedOrder([&] {
            if (++steps == throwAt) throw SortEnded{};
        }),
                     SortEnded);
        EXPECT_FALSE(list.Sorted());
        EXPECT_EQ(Lines(list), added);
        EXPECT_TRUE(view.events.empty());
    }
    EXPECT_EQ(list.Add(File("unstamped")), added.size()) << "appended, as before the sort";
    LineTexts all = added;
    all.push_back("unstamped");
    list.Sort();
    EXPECT_EQ(Lines(list), PairwiseOrder(all, collation));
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

TEST(ResultListSortTest, LinesOfOneStampToldApartByStampAndNameNeedNoWholeKey) {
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

TEST(ResultListSortTest, WeightsMadeWhileLinesAreAddedLeaveTheSortOnlyEachStampsFirstLine) {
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

TEST(LeadingPartOfLineTest, IsTheStampDashAndNameOfABuiltLineAndElseTheWholeLine) {
    const LocalStamp stamp{2010, 1, 1, 0, 0, 0};
    const std::string longName(70, 'n');
    struct Case {
        std::string name, folder;
    };
    // A name whose last byte of a double-byte character is a backslash byte (0x5C).
    const std::string table = "\x95\x5C.jww";
    for (const Case& c : {Case{"a.jww", "C:\\"}, Case{longName + ".jww", "C:\\x\\"}, Case{table, "C:\\y\\"}}) {
        std::string line = BuildResultLine(stamp, {}, c.name, c.folder);
        std::size_t pathStart = line.size() - c.folder.size() - c.name.size();
        EXPECT_EQ(LeadingPartOfLine(line, pathStart), line.substr(0, kStampAndDashLength + c.name.size())) << c.name;
    }
    const std::string odd = "not a result line at all";
    EXPECT_EQ(LeadingPartOfLine(odd, 0), odd);
    std::string built = BuildResultLine(stamp, {}, "a.jww", "C:\\");
    EXPECT_EQ(LeadingPartOfLine(built, built.size() + 1), built) << "a path start past the end";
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
