// Searches with folders read ahead by other threads must show the user exactly what the
// walk that reads one folder at a time shows: the same lines, the same kept copies, the
// same status texts, and the same ends for Esc, whatever order the threads finish in.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "scripted_search.h"
#include "search/search_run.h"
#include "search/search_texts.h"

namespace {

using namespace file_attribute;
using namespace std::chrono_literals;

class ByteCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
    void AppendSortKey(std::string_view line, std::string& key) const override { key.append(line); }
};

ScriptedFile Folder(std::u16string name, std::uint32_t attributes = 0) {
    return {std::move(name), kDirectory | attributes, 0};
}
ScriptedFile Drawing(std::u16string name, int day) { return {std::move(name), 0, ScriptedTime(day, 9, 0, 0)}; }

// What the user sees of a search: its lines (with the real path each keeps) and the
// status texts in the order they were shown.
struct Outcome {
    std::vector<std::string> lines;
    std::vector<std::u16string> keptPaths;
    std::vector<std::string> statusTexts;
    bool operator==(const Outcome&) const = default;
};

struct Searched {
    Outcome outcome;
    ReadAheadFigures figures;
    int polls = 0;
};

Searched Search(ScriptedSearch& platform, ReadAheadChoice choice, std::set<int> escDownAtPoll = {},
                std::chrono::microseconds waitSlice = ReaderWait{}.slice) {
    ByteCollation collation;
    ResultList results{collation};
    SearchRun run{platform, platform, Borrowed(platform), results};
    run.SetReadAhead(choice);
    run.SetWaitSlice(waitSlice);
    platform.statusTexts.clear();
    platform.polls = 0;
    platform.escDownAtPoll = std::move(escDownAtPoll);
    run.Run(platform.boxes);

    Searched searched;
    for (std::size_t i = 0; i < results.Count(); ++i) {
        searched.outcome.lines.emplace_back(results.At(i).line);
        searched.outcome.keptPaths.emplace_back(results.At(i).widePath);
    }
    searched.outcome.statusTexts = platform.statusTexts;
    searched.figures = run.ReadAhead();
    searched.polls = platform.polls;
    return searched;
}

// The walk of one folder at a time with none but its own polls, however slowly the reader
// thread answers (a sanitizer, a busy machine): the reference, the same at every run.
Searched Plain(ScriptedSearch& platform, std::set<int> escDownAtPoll = {}) {
    return Search(platform, {0}, std::move(escDownAtPoll), std::chrono::seconds(60));
}

std::u16string Numbered(std::u16string_view stem, int number) {
    std::string digits = std::to_string(number);
    return std::u16string(stem) + std::u16string(digits.begin(), digits.end());
}

// Forty folders side by side, each with drawings (some sharing one stamp), a hidden
// folder and a file of another kind.
void WideTree(ScriptedSearch& platform) {
    platform.boxes[0] = u"C:\\wide";
    auto& root = platform.folders[u"C:\\wide\\"];
    for (int i = 0; i < 40; ++i) {
        std::u16string name = Numbered(u"s", i);
        root.push_back(Folder(name, i % 9 == 0 ? kHidden : 0));
        auto& folder = platform.folders[u"C:\\wide\\" + name + u"\\"];
        for (int d = 0; d < 3; ++d) folder.push_back(Drawing(Numbered(u"d", d) + u".jww", i % 2 ? 5 : 3 + d + i));
        folder.push_back({u"notes.txt", 0, ScriptedTime(1, 0, 0, 0)});
        platform.folders[u"C:\\wide\\" + name + u"\\inner\\"] = {Drawing(u"deep.jww", i % 4)};
        folder.push_back(Folder(u"inner"));
    }
}

// A chain twenty-five folders deep, with a link back to its top halfway down, listed
// before the folder that goes on: the walk does not number the link among the
// subfolders it adds, so that folder is its first subfolder there.
void DeepTree(ScriptedSearch& platform) {
    platform.boxes[0] = u"C:\\deep\\";
    std::u16string path = u"C:\\deep\\";
    for (int level = 0; level < 25; ++level) {
        auto& folder = platform.folders[path];
        folder.push_back(Drawing(Numbered(u"level", level) + u".JWW", 25 - level));
        if (level == 12) {
            folder.push_back(Folder(u"up", kReparsePoint));
            platform.links[path + u"up\\"] = u"C:\\deep\\";
        }
        std::u16string child = Numbered(u"l", level);
        folder.push_back(Folder(child));
        path += child + u"\\";
    }
    platform.folders[path] = {};
}

// Two boxes over one tree, names outside the code page that read alike, a linked
// sibling, and a folder that is gone by the time it is searched.
void MixedTree(ScriptedSearch& platform) {
    platform.boxes[0] = u"C:\\m\\";
    platform.boxes[1] = u"C:\\m\\b\\";
    platform.boxes[3] = u"C:\\M\\A";
    platform.folders[u"C:\\m\\"] = {Folder(u"a"), Folder(u"b"), Folder(u"gone"), Folder(u"link", kReparsePoint),
                                    Drawing(u"top.jww", 4)};
    platform.folders[u"C:\\m\\a\\"] = {Drawing(u"\uAC00.jww", 2), Drawing(u"\uB098.jww", 2), Drawing(u"\u56F3.jww", 2),
                                       Folder(u"\uC0C8")};
    platform.folders[u"C:\\m\\a\\\uC0C8\\"] = {Drawing(u"x.jww", 1)};
    platform.folders[u"C:\\m\\b\\"] = {Drawing(u"same.jww", 6), Drawing(u"SAME.JWW", 6), Folder(u"c")};
    platform.folders[u"C:\\m\\b\\c\\"] = {Drawing(u"c.jww", 7)};
    platform.links[u"C:\\m\\link\\"] = u"C:\\m\\b\\";
}

struct TreeCase {
    const char* name;
    void (*make)(ScriptedSearch&);
};
const TreeCase kTrees[] = {{"wide", WideTree}, {"deep", DeepTree}, {"mixed", MixedTree}};

struct DelayCase {
    const char* name;
    std::function<std::chrono::microseconds(const std::u16string&)> delay;
};
// Each folder takes its own time, so that searches begun in one order end in another.
std::chrono::microseconds Staggered(const std::u16string& folder) {
    std::size_t sum = 0;
    for (char16_t c : folder) sum += c;
    return std::chrono::microseconds(200 * (sum % 5));
}
const DelayCase kDelays[] = {
    {"none", nullptr},
    {"staggered", Staggered},
    {"a server", [](const std::u16string&) { return 1200us; }},
};

TEST(ReadAhead, ShowsWhatTheWalkOfOneFolderAtATimeShows) {
    for (const TreeCase& tree : kTrees) {
        ScriptedSearch plain;
        tree.make(plain);
        const Outcome expected = Plain(plain).outcome;
        ASSERT_FALSE(expected.lines.empty()) << tree.name;

        for (const DelayCase& delay : kDelays) {
            for (int inFlight : {1, 3, 16, ReadAheadChoice::kAutomatic}) {
                SCOPED_TRACE(std::string(tree.name) + ", delay " + delay.name + ", in flight " + std::to_string(inFlight));
                ScriptedSearch platform;
                tree.make(platform);
                platform.scanDelay = delay.delay;
                const std::optional<std::size_t> threadsBefore = ThreadCount();

                Searched searched = Search(platform, {inFlight});
                EXPECT_EQ(searched.outcome, expected);
                EXPECT_EQ(platform.openScans, 0) << "every directory search is closed when the search ends";
                EXPECT_TRUE(ThreadsBackTo(threadsBefore)) << "no thread outlives the search";
                EXPECT_FALSE(platform.calledOffTheSearchThread);
                EXPECT_FALSE(platform.fileCallOnTheSearchThread);
                if (inFlight != 0) {
                    EXPECT_EQ(searched.figures.inFlight, inFlight > 0 ? inFlight : 1);
                    if (delay.delay) {
                        EXPECT_GT(searched.figures.foldersReadAhead, 0u);
                    }
                }
            }
        }
    }
}

// The walk waiting for a folder is not woken for each folder read, but it must be woken
// once its folder is there and a batch is ready, the threads have nothing more to read,
// the folder was not read ahead (a linked one), or its read failed: here its slice never
// ends, so a wake-up missed in any of these would leave the search waiting a minute.
TEST(ReadAhead, TheWalkIsWokenByTheReaderNotByTheEndOfItsSlice) {
    for (const TreeCase& tree : kTrees) {
        ScriptedSearch plain;
        tree.make(plain);
        const Outcome expected = Plain(plain).outcome;
        for (const DelayCase& delay : kDelays) {
            for (int inFlight : {1, 16}) {
                SCOPED_TRACE(std::string(tree.name) + ", delay " + delay.name + ", in flight " + std::to_string(inFlight));
                ScriptedSearch platform;
                tree.make(platform);
                platform.scanDelay = delay.delay;
                platform.failingReads[tree.make == WideTree ? u"C:\\wide\\s7\\" : u"C:\\m\\b\\"] = 1;
                const auto start = std::chrono::steady_clock::now();
                EXPECT_EQ(Search(platform, {inFlight}, {}, 60s).outcome, expected);
                EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "the walk waited for its slice to end";
            }
        }
    }
}

// Under a sanitizer a directory search of the scripted file system costs as much as a
// round trip to a server: the choice then sees a slow server where there is none.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kInstrumented = true;
#else
constexpr bool kInstrumented = false;
#endif

// The program reads ahead with one thread on a local drive, and on a file server with more
// folders in flight the longer a directory search waits there (delays far from any
// threshold, so that the machine's own pauses do not decide).
TEST(ReadAhead, ChoosesByItselfFromTheDriveAndTheTimeOfADirectorySearch) {
    struct Case {
        bool onNetwork;
        const DelayCase& delay;
        int fewestInFlight, mostInFlight;
    };
    const Case cases[] = {
        {false, kDelays[0], 1, 1},
        {false, kDelays[2], 1, 1},  // a slow local disk gains nothing from more threads under Wine
        {true, kDelays[0], FolderReader::kFewestInFlight, 8},
        {true, kDelays[2], 12, ReadAheadChoice::kMostInFlight},  // 1.2 ms for 100 us of the walk's own
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.onNetwork ? "network, " : "local, ") + test.delay.name);
        ScriptedSearch platform;
        WideTree(platform);
        platform.onNetwork = test.onNetwork;
        platform.scanDelay = test.delay.delay;
        Searched searched = Search(platform, {});
        EXPECT_GE(searched.figures.inFlight, test.fewestInFlight);
        if (!(kInstrumented && test.onNetwork && !test.delay.delay)) {
            EXPECT_LE(searched.figures.inFlight, test.mostInFlight);
        }
        if (!test.onNetwork) {
            EXPECT_EQ(platform.mostScansAtOnce, 1);
        } else if (test.delay.delay) {
            EXPECT_GT(platform.mostScansAtOnce, 1);
            EXPECT_GT(searched.figures.foldersReadAhead, 20u) << "most of the 63 folders after the first 8";
        }
    }
}

// Esc at any point ends a search with read-ahead as the plain walk ends for Esc at some
// point of its own: the walk may now also read Esc while a folder read ahead arrives, and
// then does not list that folder (a wait long enough may name it in the status line).
TEST(ReadAhead, EscEndsTheSearchAsThePlainWalkEndsIt) {
    const auto lines = [](Outcome outcome) {
        outcome.statusTexts.clear();
        return outcome;
    };
    ScriptedSearch plain;
    WideTree(plain);
    const int plainPolls = Plain(plain).polls;
    std::vector<Outcome> plainEnds;
    for (int poll = 1; poll <= plainPolls + 1; ++poll) plainEnds.push_back(lines(Plain(plain, {poll}).outcome));

    const auto endsAsThePlainWalk = [&](ScriptedSearch& platform, std::set<int> escAtPoll) {
        const std::optional<std::size_t> threadsBefore = ThreadCount();
        Searched searched = Search(platform, {16}, std::move(escAtPoll));
        platform.Release();
        EXPECT_NE(std::find(plainEnds.begin(), plainEnds.end(), lines(searched.outcome)), plainEnds.end());
        EXPECT_EQ(searched.outcome.statusTexts.back(), kFinishedText);
        EXPECT_TRUE(ThreadsBackTo(threadsBefore));
        EXPECT_EQ(platform.openScans, 0);
        return searched;
    };
    for (int poll = 1; poll <= plainPolls; poll += 5) {
        SCOPED_TRACE("Esc at poll " + std::to_string(poll));
        ScriptedSearch platform;
        WideTree(platform);
        platform.scanDelay = Staggered;
        endsAsThePlainWalk(platform, {poll});
    }

    // Esc while the walk waits for a folder read ahead: the readers are held at one folder
    // until Esc, so the walk comes to wait for it however far ahead they run elsewhere; the
    // wait names the folder, and Esc goes down at the next poll.
    SCOPED_TRACE("Esc while the walk waits for s20");
    ScriptedSearch platform;
    WideTree(platform);
    platform.scanDelay = Staggered;
    const std::u16string held = u"C:\\wide\\s20\\";
    platform.blockedFolders = {held};
    const std::string waitingText =
        std::string(kSearchingTextBefore) + "C:\\wide\\s20\\" + std::string(kSearchingTextAfter);
    bool escInTheWait = false;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;  // a walk that never waits ends too
    platform.escHeld = [&] {
        escInTheWait = escInTheWait || (!platform.statusTexts.empty() && platform.statusTexts.back() == waitingText);
        return escInTheWait || std::chrono::steady_clock::now() > giveUp;
    };
    const Searched searched = endsAsThePlainWalk(platform, {});
    EXPECT_TRUE(escInTheWait) << "Esc fell while the walk waited for the held folder";
    EXPECT_GE(searched.figures.waits, 1u);
    const auto listedHeld = std::count_if(searched.outcome.lines.begin(), searched.outcome.lines.end(),
                                          [](const std::string& line) { return line.find("\\s20\\") != std::string::npos; });
    EXPECT_EQ(listedHeld, 0) << "nothing of the folder the walk waited for";
}

// A directory search that fails on the way (a server dropping a connection) is made once
// more when the walk comes to its folder; failing again, its error ends the search and
// reaches the report, as any error of a directory search does.
TEST(ReadAhead, AFolderThatFailsToReadIsReadOnceMoreAndThenItsErrorEndsTheSearch) {
    ScriptedSearch plain;
    WideTree(plain);
    const Outcome expected = Plain(plain).outcome;

    for (int inFlight : {0, 1, 4}) {
        SCOPED_TRACE(inFlight);
        ScriptedSearch platform;
        WideTree(platform);
        platform.scanDelay = Staggered;
        for (int i = 0; i < 40; i += 3) platform.failingReads[u"C:\\wide\\" + Numbered(u"s", i) + u"\\"] = 1;
        Searched searched = Search(platform, {inFlight});
        EXPECT_EQ(searched.outcome, expected);
        EXPECT_EQ(platform.openScans, 0);

        ScriptedSearch failing;
        WideTree(failing);
        failing.failingReads[u"C:\\wide\\s7\\"] = 2;
        const std::optional<std::size_t> threadsBefore = ThreadCount();
        EXPECT_THROW(Search(failing, {inFlight}), std::runtime_error);
        EXPECT_TRUE(ThreadsBackTo(threadsBefore)) << "threads still reading end by themselves";
        EXPECT_EQ(failing.openScans, 0);
    }
}

TEST(ReadAhead, AnErrorThatEndsTheSearchStopsTheThreads) {
    ScriptedSearch platform;
    WideTree(platform);
    platform.scanDelay = Staggered;
    int polls = 0;
    platform.onPoll = [&] {
        if (++polls == 30) throw std::runtime_error("out of memory");
    };
    const std::optional<std::size_t> threadsBefore = ThreadCount();
    EXPECT_THROW(Search(platform, {16}), std::runtime_error);
    EXPECT_TRUE(ThreadsBackTo(threadsBefore));
    EXPECT_EQ(platform.openScans, 0);
}

}  // namespace
