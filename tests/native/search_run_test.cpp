#include "search/search_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "text/cp932.h"
#include "scripted_search.h"
#include "search/search_texts.h"

namespace {

using namespace file_attribute;

class CaseBlindCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override {
        auto lower = [](std::string_view text) {
            std::string out(text);
            for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return out;
        };
        return lower(a).compare(lower(b));
    }
    void AppendSortKey(std::string_view line, std::string& key) const override {
        for (char c : line) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
};

ScriptedFile Folder(std::string_view name, std::uint32_t attributes = 0) {
    return {U16(name), kDirectory | attributes, 0};
}
ScriptedFile File(std::string_view name, std::uint64_t time = ScriptedTime(1, 12, 0, 0), std::uint32_t attributes = 0) {
    return {U16(name), attributes, time};
}

class SearchRunTest : public ::testing::Test {
protected:
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < results.Count(); ++i) lines.emplace_back(results.At(i).line);
        return lines;
    }
    std::vector<std::string> Paths() const { return ListedPaths(results); }
    // The listings of the log, in order. The directory searches run on a reader thread,
    // ahead of the walk, so their place in the log is the thread's.
    std::vector<std::string> Visits() const {
        std::vector<std::string> visits;
        for (const auto& entry : platform.LogSoFar())
            if (entry.starts_with("list ") || entry.starts_with("rescan ")) visits.push_back(entry);
        return visits;
    }
    // The log without the directory searches: what the search's thread did, in order.
    std::vector<std::string> WalkLog() const {
        std::vector<std::string> walk;
        for (const auto& entry : platform.LogSoFar())
            if (!entry.starts_with("scan ")) walk.push_back(entry);
        return walk;
    }
    // The folders searched, each as often as it was.
    std::multiset<std::string> Scanned() const {
        std::multiset<std::string> scanned;
        for (const auto& entry : platform.LogSoFar())
            if (entry.starts_with("scan ")) scanned.insert(entry.substr(5));
        return scanned;
    }
    // Whether each folder listed was searched before its listing.
    bool EachListingAfterItsScan() const {
        std::set<std::string> scanned;
        for (const auto& entry : platform.LogSoFar()) {
            if (entry.starts_with("scan ")) scanned.insert(entry.substr(5));
            if (entry.starts_with("list ") && scanned.count(entry.substr(5)) == 0) return false;
        }
        return true;
    }

    SearchRunTest() {
        // Only a call that hangs would make the walk poll while it waits for a reader: the
        // polls these tests count are the walk's own.
        run.SetWaitSlice(std::chrono::seconds(60));
    }

    ScriptedSearch platform;
    CaseBlindCollation collation;
    ResultList results{collation};
    SearchRun run{platform, platform, Borrowed(platform), results};
};

TEST_F(SearchRunTest, WalksEachFolderTreeDepthFirstScanningBeforeListing) {
    platform.folders = {
        {u"D:\\Work\\", {Folder("A"), Folder("B"), Folder("C")}},
        {u"D:\\Work\\A\\", {Folder("A1"), Folder("A2")}},
        {u"D:\\Work\\A\\A1\\", {}},
        {u"D:\\Work\\A\\A2\\", {}},
        {u"D:\\Work\\B\\", {Folder("B1")}},
        {u"D:\\Work\\B\\B1\\", {}},
        {u"D:\\Work\\C\\", {}},
    };
    platform.boxes[0] = u"D:\\Work\\";
    // A stop that ended the search before is not this search's.
    platform.escDownAtPoll = {1};
    run.Run(platform.boxes);
    ASSERT_TRUE(run.Aborted());
    platform.escDownAtPoll.clear();
    platform.ClearLog();
    platform.statusTexts.clear();
    run.Run(platform.boxes);

    std::vector<std::string> expected;
    std::multiset<std::string> scanned;
    for (std::string folder : {"", "A\\", "A\\A1\\", "A\\A2\\", "B\\", "B\\B1\\", "C\\"}) {
        expected.push_back("list D:\\Work\\" + folder);
        scanned.insert("D:\\Work\\" + folder);
    }
    EXPECT_EQ(Visits(), expected);
    EXPECT_EQ(Scanned(), scanned);
    EXPECT_TRUE(EachListingAfterItsScan());
    EXPECT_FALSE(platform.fileCallOnTheSearchThread);
    EXPECT_FALSE(platform.calledOffTheSearchThread);
    EXPECT_EQ(run.WorkList().Count(), 7u);
    EXPECT_FALSE(run.Aborted());
    ASSERT_EQ(platform.statusTexts.size(), 8u);
    EXPECT_EQ(platform.statusTexts[1],
              std::string(kSearchingTextBefore) + "D:\\Work\\A\\" + std::string(kSearchingTextAfter));
    EXPECT_EQ(platform.statusTexts.back(), kFinishedText);
    EXPECT_EQ(platform.log.back(), "status repaint");
    EXPECT_TRUE(results.Sorted());
}

TEST_F(SearchRunTest, ListsDrawingFilesOnlyAndSortsThemOldestFirst) {
    platform.folders = {
        {u"C:\\D\\", {File("new.jww", ScriptedTime(9, 0, 0, 0)), File("old.JWW", ScriptedTime(2, 0, 0, 0)),
                      File("read-only.jww", ScriptedTime(5, 0, 0, 0), kReadOnly),
                      File("hidden.jww", ScriptedTime(3, 0, 0, 0), kHidden),
                      File("system.jww", ScriptedTime(3, 0, 0, 0), kSystem),
                      File("long.jwwx"), File("plain.txt"), Folder("folder.jww"), Folder("secret", kHidden)}},
        {u"C:\\D\\folder.jww\\", {}},
        {u"C:\\D\\secret\\", {File("inside.jww")}},
    };
    platform.boxes[0] = u"C:\\D\\";
    run.Run(platform.boxes);

    EXPECT_EQ(Paths(), (std::vector<std::string>{"C:\\D\\old.JWW", "C:\\D\\read-only.jww", "C:\\D\\new.jww"}));
    EXPECT_EQ(results.At(0).line.substr(0, 22), "2000/01/02 00:00:00 - ");
    auto visits = Visits();
    EXPECT_TRUE(std::none_of(visits.begin(), visits.end(),
                             [](const std::string& visit) { return visit.find("secret") != std::string::npos; }));
}

TEST_F(SearchRunTest, EqualLinesAreListedOnceWhicheverBoxReachedThem) {
    platform.folders = {{u"C:\\Draw\\", {File("a.jww"), File("b.jww")}}};
    platform.boxes[0] = u"C:\\Draw\\";
    platform.boxes[1] = u"C:\\Draw\\";
    platform.boxes[2] = u"c:\\draw\\";
    run.Run(platform.boxes);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"C:\\Draw\\a.jww", "C:\\Draw\\b.jww"}));
    auto visits = Visits();
    EXPECT_EQ(std::count(visits.begin(), visits.end(), "list C:\\Draw\\"), 2);
    EXPECT_EQ(std::count(visits.begin(), visits.end(), "list c:\\draw\\"), 1);
}

TEST_F(SearchRunTest, SkipsEmptyMissingAndFileBoxesSilently) {
    platform.folders = {{u"E:\\Five\\", {File("five.jww")}}};
    platform.boxes[2] = u"E:\\Missing\\";
    platform.boxes[3] = u"E:\\Five\\five.jww";  // a file, not a folder
    platform.boxes[4] = u"E:\\Five\\";
    run.Run(platform.boxes);
    EXPECT_EQ(Paths(), std::vector<std::string>{"E:\\Five\\five.jww"});
    EXPECT_EQ(Visits(), std::vector<std::string>{"list E:\\Five\\"});
    EXPECT_EQ(Scanned(), std::multiset<std::string>{"E:\\Five\\"});
}

TEST_F(SearchRunTest, TenEmptyBoxesEmptyTheListAndLeaveTheWorkListAlone) {
    platform.folders = {{u"E:\\Kept\\", {Folder("sub")}}, {u"E:\\Kept\\sub\\", {}}};
    platform.boxes[0] = u"E:\\Kept\\";
    run.Run(platform.boxes);
    ASSERT_EQ(run.WorkList().Count(), 2u);

    platform.boxes[0].clear();
    platform.statusTexts.clear();
    platform.polls = 0;
    results.Add({"left over", 0, {}});
    run.Run(platform.boxes);
    EXPECT_EQ(results.Count(), 0u);
    EXPECT_TRUE(results.Sorted());
    EXPECT_EQ(run.WorkList().Count(), 2u) << "the last tree's folders stay";
    EXPECT_EQ(platform.statusTexts, std::vector<std::string>{std::string(kFinishedText)});
    EXPECT_EQ(platform.polls, 0) << "an empty box is no folder to walk, nor to poll before";
}

TEST_F(SearchRunTest, AFolderTypedWithoutItsSeparatorIsSearchedItselfNotItsParent) {
    platform.folders = {
        {u"C:\\", {Folder("Data"), File("DataOld.jww")}},
        {u"C:\\Data\\", {Folder("Sub"), File("a.jww")}},
        {u"C:\\Data\\Sub\\", {File("b.jww")}},
    };
    platform.boxes[0] = u"C:\\Data";
    run.Run(platform.boxes);
    EXPECT_EQ(Visits(), (std::vector<std::string>{"list C:\\Data\\", "list C:\\Data\\Sub\\"}));
    EXPECT_EQ(Scanned(), (std::multiset<std::string>{"C:\\Data\\", "C:\\Data\\Sub\\"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"C:\\Data\\a.jww", "C:\\Data\\Sub\\b.jww"}));
}

TEST_F(SearchRunTest, PollsBeforeEveryEntryButTheFirstAndBeforeEveryDrawingAndTellsOfEachLine) {
    platform.folders = {{u"C:\\P\\", {Folder("S"), File("x.txt"), File("a.jww"), File("b.jww")}},
                        {u"C:\\P\\S\\", {}}};
    platform.boxes[0] = u"C:\\P\\";
    run.Run(platform.boxes);
    // Box 1: poll; scan of C:\P\ meets ".", "..", S, x.txt, a.jww, b.jww; listing meets a.jww, b.jww.
    std::vector<std::string> expected = {"esc"};
    for (int entry = 0; entry < 5; ++entry) expected.push_back("esc");
    expected.insert(expected.end(), {"list C:\\P\\", "esc", "lines 1", "esc", "lines 2"});
    // Then the visit of S: a poll before it, then its scan (".", "..": one poll) and listing.
    expected.insert(expected.end(), {"esc", "esc", "list C:\\P\\S\\"});
    std::vector<std::string> walk = WalkLog();
    ASSERT_GE(walk.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(walk.begin(), walk.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(SearchRunTest, EscBeforeTheFirstBoxEndsTheRunSortedWithTheFinishingText) {
    platform.folders = {{u"C:\\P\\", {File("a.jww")}}};
    platform.boxes[0] = u"C:\\P\\";
    platform.escDownAtPoll = {1};
    run.Run(platform.boxes);
    EXPECT_TRUE(run.Aborted());
    EXPECT_TRUE(Visits().empty());
    EXPECT_EQ(results.Count(), 0u);
    EXPECT_TRUE(results.Sorted());
    EXPECT_EQ(platform.statusTexts.back(), kFinishedText);
}

TEST_F(SearchRunTest, EscDuringAScanListsNothingOfThatFolderAndVisitsNothingAfter) {
    platform.folders = {
        {u"C:\\P\\", {Folder("A"), Folder("B"), File("p.jww")}},
        {u"C:\\P\\A\\", {File("a.jww")}},
        {u"C:\\P\\B\\", {File("b.jww")}},
    };
    platform.boxes[0] = u"C:\\P\\";
    platform.boxes[1] = u"C:\\P\\A\\";
    // Poll 1 is box 1's; polls 2 and 3 come with "..", and A; Esc is down at the one for B.
    platform.escDownAtPoll = {4};
    run.Run(platform.boxes);
    EXPECT_TRUE(run.Aborted());
    EXPECT_EQ(Scanned().count("C:\\P\\"), 1u);
    EXPECT_EQ(run.WorkList().Count(), 2u);  // the root and A; B was never met
    EXPECT_EQ(results.Count(), 0u) << "the folder's drawings, taken with the scan, are not listed";
    EXPECT_EQ(platform.polls, 4);
    EXPECT_EQ(platform.statusTexts.back(), kFinishedText);
}

TEST_F(SearchRunTest, EscWhenAFoldersFirstDrawingArrivesListsNothingOfIt) {
    platform.folders = {{u"C:\\P\\", {File("a.jww"), File("b.jww")}}};
    platform.boxes[0] = u"C:\\P\\";
    // Box poll, then the scan's polls for "..", a.jww and b.jww; poll 5 is the listing's first.
    platform.escDownAtPoll = {5};
    run.Run(platform.boxes);
    EXPECT_TRUE(run.Aborted());
    EXPECT_EQ(results.Count(), 0u);
}

// The window says "stop" once, at any one poll: the walk ends there, keeps what it listed
// before, and asks no more (a later poll, answered "go on", would walk on).
TEST_F(SearchRunTest, AStopAtAnyPollEndsTheWalkThereAndIsNotAskedAgain) {
    platform.folders = {
        {u"C:\\P\\", {Folder("A"), File("p1.jww"), Folder("B"), File("p2.jww")}},
        {u"C:\\P\\A\\", {File("a.jww"), Folder("A1")}},
        {u"C:\\P\\A\\A1\\", {File("a1.jww")}},
        {u"C:\\P\\B\\", {File("b.jww")}},
        {u"C:\\Q\\", {File("q.jww")}},
    };
    platform.boxes[0] = u"C:\\P\\";
    platform.boxes[2] = u"C:\\Q\\";
    run.Run(platform.boxes);
    ASSERT_EQ(results.Count(), 6u);
    // The lines listed before each poll of the whole search.
    std::vector<std::size_t> linesBeforePoll;
    std::size_t lines = 0;
    for (const std::string& entry : WalkLog()) {
        if (entry.starts_with("esc")) linesBeforePoll.push_back(lines);
        if (entry.starts_with("lines ")) lines = std::stoul(entry.substr(6));
    }
    const int allPolls = platform.polls;
    ASSERT_EQ(linesBeforePoll.size(), static_cast<std::size_t>(allPolls));

    for (int poll = 1; poll <= allPolls; ++poll) {
        SCOPED_TRACE("stop at poll " + std::to_string(poll));
        platform.ClearLog();
        platform.statusTexts.clear();
        platform.polls = 0;
        platform.escDownAtPoll = {poll};
        run.Run(platform.boxes);
        EXPECT_TRUE(run.Aborted());
        EXPECT_EQ(platform.polls, poll);
        EXPECT_EQ(results.Count(), linesBeforePoll[static_cast<std::size_t>(poll - 1)]);
        EXPECT_TRUE(results.Sorted());
        EXPECT_EQ(platform.statusTexts.back(), kFinishedText);
    }
}

TEST_F(SearchRunTest, ANameOutsideTheCodePageKeepsItsRealPath) {
    platform.folders = {
        {u"C:\\\u56F3\u9762\\", {{u"\uD55C.jww", 0, ScriptedTime(1, 0, 0, 0)}, {u"\uAE00", kDirectory, 0}}},
        {u"C:\\\u56F3\u9762\\\uAE00\\", {File("in.jww")}},
    };
    platform.boxes[0] = u"C:\\\u56F3\u9762\\";  // C:\図面\ .
    run.Run(platform.boxes);

    ASSERT_EQ(results.Count(), 2u);
    const ListedFile korean = results.At(0);
    EXPECT_EQ(korean.line.substr(korean.pathStart), "C:\\\x90\x7D\x96\xCA\\?.jww");
    EXPECT_EQ(korean.widePath, u"C:\\\u56F3\u9762\\\uD55C.jww");
    EXPECT_EQ(korean.line.size(), std::size_t{kNameColumnWidth} + kResultSeparator.size() + 8 + 5);

    const ListedFile inside = results.At(1);
    EXPECT_EQ(inside.line.substr(inside.pathStart), "C:\\\x90\x7D\x96\xCA\\?\\in.jww");
    EXPECT_EQ(inside.widePath, u"C:\\\u56F3\u9762\\\uAE00\\in.jww");
}

TEST_F(SearchRunTest, APathTheLineCanNameKeepsNoSecondCopy) {
    platform.folders = {{u"C:\\\u8868\\", {File("a.jww")}}};
    platform.boxes[0] = u"C:\\\u8868\\";  // C:\表\ .
    run.Run(platform.boxes);
    ASSERT_EQ(results.Count(), 1u);
    EXPECT_TRUE(results.At(0).widePath.empty());
    EXPECT_EQ(results.At(0).line.substr(results.At(0).pathStart), "C:\\\x95\x5C\\a.jww");
}

}  // namespace

namespace {

TEST_F(SearchRunTest, ALinkBackToAFolderOnThePathIsNotEnteredAndTheWalkEnds) {
    platform.folders = {
        {u"C:\\T\\", {Folder("a"), File("t.jww")}},
        {u"C:\\T\\a\\", {Folder("up", kReparsePoint), Folder("b"), File("a.jww")}},
        {u"C:\\T\\a\\b\\", {Folder("back", kReparsePoint), Folder("shared", kReparsePoint), File("b.jww")}},
        {u"C:\\S\\", {File("s.jww")}},
    };
    platform.links = {
        {u"C:\\T\\a\\up\\", u"C:\\T\\"},            // a/up -> ..
        {u"C:\\T\\a\\b\\back\\", u"C:\\T\\a\\"},    // a/b/back -> ../../a
        {u"C:\\T\\a\\b\\shared\\", u"C:\\S\\"},     // a folder linked in from elsewhere
    };
    platform.boxes[0] = u"C:\\T\\";
    run.Run(platform.boxes);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"C:\\T\\a\\a.jww", "C:\\T\\a\\b\\b.jww", "C:\\T\\a\\b\\shared\\s.jww",
                                                 "C:\\T\\t.jww"}));
    EXPECT_EQ(run.WorkList().Count(), 4u);  // T, a, b and shared
}

TEST_F(SearchRunTest, ALinkToASiblingIsWalkedOncePerPath) {
    platform.folders = {
        {u"C:\\T\\", {Folder("a"), Folder("b")}},
        {u"C:\\T\\a\\", {File("a.jww")}},
        {u"C:\\T\\b\\", {Folder("to-a", kReparsePoint)}},
    };
    platform.links = {{u"C:\\T\\b\\to-a\\", u"C:\\T\\a\\"}};
    platform.boxes[0] = u"C:\\T\\";
    run.Run(platform.boxes);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"C:\\T\\a\\a.jww", "C:\\T\\b\\to-a\\a.jww"}));
}

}  // namespace

namespace {

// 가.jww and 나.jww both show as ?.jww: equal lines, yet two drawings. Only the same file
// reached again (here through a box in other letter case) is one line.
TEST_F(SearchRunTest, DrawingsWhoseLinesOnlyDifferOutsideTheCodePageAreEachListed) {
    const std::uint64_t sameStamp = ScriptedTime(1, 9, 0, 0);
    platform.folders = {{u"C:\\K\\", {{u"\uAC00.jww", 0, sameStamp}, {u"\uB098.jww", 0, sameStamp}}}};
    platform.boxes[0] = u"C:\\K\\";
    platform.boxes[1] = u"c:\\k\\";
    run.Run(platform.boxes);
    std::vector<std::u16string> widePaths;
    for (std::size_t i = 0; i < results.Count(); ++i) widePaths.emplace_back(results.At(i).widePath);
    EXPECT_EQ(widePaths, (std::vector<std::u16string>{u"C:\\K\\\uAC00.jww", u"C:\\K\\\uB098.jww"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"C:\\K\\?.jww", "C:\\K\\?.jww"}));
}

}  // namespace

namespace {

// A box text with characters outside code page 932 is walked as the box holds it; its
// lines show "?" for them and keep the real paths.
TEST_F(SearchRunTest, ABoxTextOutsideTheCodePageIsWalkedAsTheBoxHoldsIt) {
    platform.folders = {
        {u"D:\\\uB3C4\uBA74\\", {File("a.jww"), Folder("sub")}},  // 도면
        {u"D:\\\uB3C4\uBA74\\sub\\", {File("b.jww")}},
    };
    platform.boxes[0] = u"D:\\\uB3C4\uBA74";  // typed without its separator
    run.Run(platform.boxes);
    std::vector<std::string> listed;
    for (const std::string& visit : Visits())
        if (visit.starts_with("list ")) listed.push_back(visit);
    EXPECT_EQ(listed, (std::vector<std::string>{"list D:\\??\\", "list D:\\??\\sub\\"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"D:\\??\\a.jww", "D:\\??\\sub\\b.jww"}));
    ASSERT_EQ(results.Count(), 2u);
    EXPECT_EQ(results.At(0).widePath, u"D:\\\uB3C4\uBA74\\a.jww");
    EXPECT_EQ(results.At(1).widePath, u"D:\\\uB3C4\uBA74\\sub\\b.jww");
}

// Relative boxes are walked against the current folder of the moment the search starts;
// the lines show the box's text, and each file keeps the full path it was found at, so
// that a current folder moved during the walk (a Browse dialog) changes neither, for a
// box walked later no more than for the first.
TEST_F(SearchRunTest, RelativeBoxesAreMadeFullPathsBeforeAnythingIsWalked) {
    platform.folders = {
        {u"C:\\Current\\\u56F3\u9762\\", {File("a.jww"), Folder("sub")}},
        {u"C:\\Current\\\u56F3\u9762\\sub\\", {File("b.jww")}},
        {u"C:\\Current\\later\\", {File("c.jww")}},
        {u"C:\\Elsewhere\\\u56F3\u9762\\", {File("wrong.jww"), Folder("sub")}},
        {u"C:\\Elsewhere\\\u56F3\u9762\\sub\\", {File("wrong.jww")}},
        {u"C:\\Elsewhere\\later\\", {File("wrong.jww")}},
    };
    platform.boxes[0] = u"\u56F3\u9762";  // 図面, without its separator
    platform.boxes[5] = u"later\\";
    platform.onPoll = [&] { platform.currentFolder = u"C:\\Elsewhere\\"; };
    run.Run(platform.boxes);

    EXPECT_EQ(Paths(), (std::vector<std::string>{"\x90\x7D\x96\xCA\\a.jww", "\x90\x7D\x96\xCA\\sub\\b.jww",
                                                 "later\\c.jww"}));
    ASSERT_EQ(results.Count(), 3u);
    EXPECT_EQ(results.At(0).widePath, u"C:\\Current\\\u56F3\u9762\\a.jww");
    EXPECT_EQ(results.At(1).widePath, u"C:\\Current\\\u56F3\u9762\\sub\\b.jww");
    EXPECT_EQ(results.At(2).widePath, u"C:\\Current\\later\\c.jww");
}

}  // namespace
