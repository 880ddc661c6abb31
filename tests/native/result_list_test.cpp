#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result_test_lines.h"
#include "results/result_line.h"
#include "results/result_list.h"

namespace {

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

using Events = std::vector<std::string>;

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

}  // namespace
