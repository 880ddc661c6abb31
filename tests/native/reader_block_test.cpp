// A folder that stops answering (a file server gone away) holds a reader thread, never the
// search's: the walk keeps its polls, a stop (Esc, a close) ends the search at once, and
// the thread left in the call ends by itself when the call returns, touching nothing of a
// later search.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "probes/forwarding_file_system.h"
#include "scripted_search.h"
#include "search/read_ahead.h"
#include "search/search_run.h"
#include "search/search_texts.h"

namespace {

using namespace file_attribute;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class ByteCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
    void AppendSortKey(std::string_view line, std::string& key) const override { key.append(line); }
};

ScriptedFile Folder(std::u16string name) { return {std::move(name), kDirectory, 0}; }
ScriptedFile Drawing(std::u16string name, int day) { return {std::move(name), 0, ScriptedTime(day, 9, 0, 0)}; }

// C:\T\ holds a, b and c, each with a drawing, and a drawing of its own (the oldest);
// the walk visits T, a, b, c.
void Tree(ScriptedSearch& platform) {
    platform.boxes[0] = u"C:\\T\\";
    platform.folders[u"C:\\T\\"] = {Folder(u"a"), Folder(u"b"), Folder(u"c"), Drawing(u"t.jww", 1)};
    platform.folders[u"C:\\T\\a\\"] = {Drawing(u"a.jww", 2)};
    platform.folders[u"C:\\T\\b\\"] = {Drawing(u"b.jww", 3)};
    platform.folders[u"C:\\T\\c\\"] = {Drawing(u"c.jww", 4)};
}

std::string Searching(std::string_view folder) {
    return std::string(kSearchingTextBefore) + std::string(folder) + std::string(kSearchingTextAfter);
}

struct Search {
    explicit Search(ScriptedSearch& platform) : run(platform, platform, Borrowed(platform), results) {}
    std::vector<std::string> Paths() const { return ListedPaths(results); }

    ByteCollation collation;
    ResultList results{collation};
    SearchRun run;
};

// Polls of the search while a call is blocked; `stopAfter` of them in, `stop` is set (the
// window asks the search to stop), and its time noted.
struct StopDuringBlock {
    StopDuringBlock(ScriptedSearch& platform, int stopAfter, bool& stop) {
        platform.onPoll = [this, &platform, stopAfter, &stop] {
            if (platform.BlockedCalls() == 0 || ++pollsWhileBlocked < stopAfter || stop) return;
            stop = true;
            stoppedAt = Clock::now();
        };
    }
    int pollsWhileBlocked = 0;
    Clock::time_point stoppedAt;
};

TEST(BlockedFolder, AStopDuringTheBlockEndsTheSearchAtOnceWithTheLinesBeforeIt) {
    {
        ScriptedSearch platform;
        Tree(platform);
        platform.blockedFolders = {u"C:\\T\\b\\"};
        bool stop = false;
        StopDuringBlock during(platform, 20, stop);
        platform.escHeld = [&stop] { return stop; };
        Search search(platform);
        search.run.Run(platform.boxes);
        const Clock::time_point returned = Clock::now();

        EXPECT_TRUE(search.run.Aborted());
        EXPECT_GE(during.pollsWhileBlocked, 20) << "the search polled during the block";
        EXPECT_LT(returned - during.stoppedAt, 100ms);
        EXPECT_EQ(search.Paths(), (std::vector<std::string>{"C:\\T\\t.jww", "C:\\T\\a\\a.jww"}));
        // The folder waited for is named while the search waits, and then not listed.
        ASSERT_GE(platform.statusTexts.size(), 2u);
        EXPECT_EQ(platform.statusTexts[platform.statusTexts.size() - 2], Searching("C:\\T\\b\\"));
        EXPECT_EQ(platform.statusTexts.back(), kFinishedText);
        EXPECT_EQ(platform.BlockedCalls(), 1) << "the call is still blocked";
        EXPECT_EQ(FolderReadAhead::LeftInCalls(), 1);
        EXPECT_FALSE(platform.fileCallOnTheSearchThread);
        EXPECT_FALSE(platform.calledOffTheSearchThread);
    }
    EXPECT_EQ(FolderReadAhead::LeftInCalls(), 0) << "released and ended with its platform";
}

// The walk on a thread of its own, as the program runs it. However the test ends, the
// thread is stopped, its blocked call let go, and the thread joined.
class WalkOnItsOwnThread {
public:
    WalkOnItsOwnThread(ScriptedSearch& platform, SearchRun& run, std::atomic<bool>& stop)
        : platform_(platform), stop_(stop), thread_([this, &run] {
              platform_.SearchesOnThisThread();
              run.Walk(platform_.boxes);
              walked_ = true;
          }) {}
    ~WalkOnItsOwnThread() {
        stop_ = true;
        platform_.Release();
        thread_.join();
    }
    WalkOnItsOwnThread(const WalkOnItsOwnThread&) = delete;
    WalkOnItsOwnThread& operator=(const WalkOnItsOwnThread&) = delete;

    // Whether the walk returned within `timeout`.
    bool Walked(Clock::duration timeout) const {
        for (const auto giveUp = Clock::now() + timeout; !walked_ && Clock::now() < giveUp;)
            std::this_thread::sleep_for(1ms);
        return walked_;
    }

private:
    ScriptedSearch& platform_;
    std::atomic<bool>& stop_;
    std::atomic<bool> walked_{false};
    std::thread thread_;
};

// The window asks the walk to stop from its own thread while the walk waits for a reader
// held in a call: the walk returns in a slice or so, not when the call does, and the lines
// it found stay. Meanwhile the window reads the lines the walk adds.
TEST(BlockedFolder, AStopFromTheWindowsThreadEndsAWalkWaitingForABlockedReader) {
    ScriptedSearch platform;
    Tree(platform);
    platform.blockedFolders = {u"C:\\T\\b\\"};
    std::atomic<bool> stop{false};
    std::atomic<int> pollsWhileBlocked{0};
    Search search(platform);
    search.run.SetWaitSlice(std::chrono::milliseconds(5));
    platform.escHeld = [&stop] { return stop.load(); };
    // Polls once the walk has listed a.jww while b's call is held: those of its wait for b.
    platform.onPoll = [&] {
        if (platform.BlockedCalls() > 0 && search.results.Count() == 2) ++pollsWhileBlocked;
    };
    {
        WalkOnItsOwnThread walk(platform, search.run, stop);
        ASSERT_TRUE(platform.WaitUntilBlocked(10s));
        for (const auto giveUp = Clock::now() + 10s; pollsWhileBlocked < 5 && Clock::now() < giveUp;)
            std::this_thread::sleep_for(1ms);
        ASSERT_GE(pollsWhileBlocked, 5);
        ASSERT_EQ(search.results.Count(), 2u);
        EXPECT_EQ(search.results.At(1).line.substr(search.results.At(1).pathStart), "C:\\T\\a\\a.jww");

        stop = true;
        EXPECT_TRUE(walk.Walked(10s)) << "the walk still waits for the blocked call";
        EXPECT_EQ(platform.BlockedCalls(), 1) << "the call is still blocked";
    }
    EXPECT_TRUE(search.run.Aborted());
    EXPECT_EQ(search.Paths(), (std::vector<std::string>{"C:\\T\\t.jww", "C:\\T\\a\\a.jww"}));
    EXPECT_FALSE(search.results.Sorted()) << "the walk only walks";
    EXPECT_FALSE(platform.calledOffTheSearchThread);
    EXPECT_FALSE(platform.fileCallOnTheSearchThread);
}

TEST(BlockedFolder, ABlockThatEndsLeavesTheSearchToListEveryDrawing) {
    ScriptedSearch platform;
    Tree(platform);
    platform.blockedFolders = {u"C:\\T\\b\\"};
    int pollsWhileBlocked = 0;
    platform.onPoll = [&] {
        if (platform.BlockedCalls() > 0 && ++pollsWhileBlocked == 10) platform.Release();
    };
    Search search(platform);
    search.run.Run(platform.boxes);
    EXPECT_FALSE(search.run.Aborted());
    EXPECT_GE(pollsWhileBlocked, 10);
    EXPECT_EQ(search.Paths(),
              (std::vector<std::string>{"C:\\T\\t.jww", "C:\\T\\a\\a.jww", "C:\\T\\b\\b.jww", "C:\\T\\c\\c.jww"}));
    const std::vector<std::string>& texts = platform.statusTexts;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), Searching("C:\\T\\b\\")), 1) << "named once, while waited for";
    EXPECT_EQ(texts.back(), kFinishedText);
}

// The thread left blocked by the first search answers in the middle of the second, with
// what b held when it was asked; the second lists what b holds now, and its own lines only.
TEST(BlockedFolder, AThreadLeftInACallEndsByItselfAndTouchesNothingOfTheNextSearch) {
    const std::optional<std::size_t> threadsBefore = ThreadCount();
    ScriptedSearch platform;
    Tree(platform);
    platform.blockedFolders = {u"C:\\T\\b\\"};
    platform.callsToBlock = 1;
    bool esc = false;
    StopDuringBlock during(platform, 3, esc);
    platform.escHeld = [&esc] { return esc; };
    Search first(platform);
    first.run.Run(platform.boxes);
    ASSERT_TRUE(platform.WaitUntilBlocked(0ms));
    ASSERT_EQ(FolderReadAhead::LeftInCalls(), 1);
    const std::vector<std::string> firstPaths = first.Paths();

    platform.folders[u"C:\\T\\b\\"] = {Drawing(u"new.jww", 5)};
    platform.escHeld = nullptr;
    bool released = false;
    platform.onPoll = [&] {
        if (released) return;
        released = true;
        platform.Release();
        for (int tries = 0; tries < 5000 && FolderReadAhead::LeftInCalls() > 0; ++tries) std::this_thread::sleep_for(1ms);
    };
    Search second(platform);
    second.run.Run(platform.boxes);

    EXPECT_TRUE(released);
    EXPECT_EQ(FolderReadAhead::LeftInCalls(), 0);
    EXPECT_FALSE(second.run.Aborted());
    EXPECT_EQ(second.Paths(),
              (std::vector<std::string>{"C:\\T\\t.jww", "C:\\T\\a\\a.jww", "C:\\T\\c\\c.jww", "C:\\T\\b\\new.jww"}));
    EXPECT_EQ(first.Paths(), firstPaths);
    EXPECT_TRUE(ThreadsBackTo(threadsBefore));
}

// Each search that Esc ends during a block leaves a thread behind; past the bound, a new
// search starts no thread (and makes no call) until one of them ends, yet Esc still ends it.
TEST(BlockedFolder, ThreadsLeftInCallsAreBoundedAndANewSearchWaitsForOneToEnd) {
    const std::optional<std::size_t> threadsBefore = ThreadCount();
    ScriptedSearch platform;
    Tree(platform);
    platform.blockedFolders = {u"C:\\T\\"};  // the box's folder test already hangs
    // Esc after `polls` polls, once `heldCalls` calls are held: on a busy machine the
    // search's reader may not have reached its call by the second poll. Ten seconds
    // without them end the wait all the same.
    const auto searchWithEscAfter = [&platform](int polls, int heldCalls = 0) {
        int pollsSoFar = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        platform.onPoll = [&pollsSoFar] { ++pollsSoFar; };
        platform.escHeld = [&pollsSoFar, polls, heldCalls, giveUp, &platform] {
            return pollsSoFar >= polls &&
                   (platform.BlockedCalls() >= heldCalls || std::chrono::steady_clock::now() > giveUp);
        };
        platform.statusTexts.clear();
        Search search(platform);
        search.run.Run(platform.boxes);
        return search.Paths();
    };
    for (int left = 1; left <= FolderReadAhead::kMostLeftInCalls; ++left) {
        ASSERT_TRUE(searchWithEscAfter(2, left).empty());
        ASSERT_EQ(FolderReadAhead::LeftInCalls(), left);
    }
    const int callsBefore = platform.FileCalls();
    EXPECT_TRUE(searchWithEscAfter(5).empty());
    EXPECT_EQ(platform.FileCalls(), callsBefore) << "no thread, so no call";
    EXPECT_EQ(platform.statusTexts, (std::vector<std::string>{Searching("C:\\T\\"), std::string(kFinishedText)}));
    EXPECT_EQ(FolderReadAhead::LeftInCalls(), FolderReadAhead::kMostLeftInCalls);

    platform.Release();
    EXPECT_TRUE(ThreadsBackTo(threadsBefore));
    EXPECT_EQ(FolderReadAhead::LeftInCalls(), 0);
    EXPECT_EQ(searchWithEscAfter(1000000).size(), 4u);
}


// The file system as the window holds it, with a note of each object alive: a call that
// comes to one already destroyed is noted (a sanitizer reports it before it arrives).
class OwnedFileSystem final : public ForwardingFileSystem {
public:
    explicit OwnedFileSystem(ReaderFileSystem& system) : ForwardingFileSystem(system) {
        std::lock_guard lock(mutex_);
        alive_.insert(this);
    }
    ~OwnedFileSystem() override {
        std::lock_guard lock(mutex_);
        alive_.erase(this);
    }
    bool IsFolder(const std::u16string& path) override { return Check(), ForwardingFileSystem::IsFolder(path); }
    bool OnNetworkDrive(const std::u16string& folder) override {
        return Check(), ForwardingFileSystem::OnNetworkDrive(folder);
    }
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override {
        return Check(), ForwardingFileSystem::IdentityOf(folder);
    }
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override {
        return Check(), ForwardingFileSystem::Scan(folder, pattern);
    }

    static inline std::atomic<bool> calledWhenGone{false};

private:
    void Check() const {
        std::lock_guard lock(mutex_);
        if (alive_.count(this) == 0) calledWhenGone = true;
    }
    static inline std::mutex mutex_;
    static inline std::set<const OwnedFileSystem*> alive_;
};

// What the main window holds: the search, and the file system its reader threads share.
struct SearchOwner {
    explicit SearchOwner(ScriptedSearch& window)
        : files(std::make_shared<OwnedFileSystem>(window)), run(window, window, files, results) {}
    std::shared_ptr<OwnedFileSystem> files;
    ByteCollation collation;
    ResultList results{collation};
    SearchRun run;
};

// The program ends while a reader thread waits in a call: the window, and with it the
// search, goes before the call returns. The call then goes on (the box's folder test asks
// next whether the folder lies on a server, a link's check asks the identity of each folder
// above) and must find what it uses still there.
TEST(BlockedFolder, ACallThatReturnsAfterTheWindowWentTouchesNothingOfIt) {
    struct Case {
        const char* call;
        std::u16string blocked;
    };
    for (const Case& c : {Case{"the box's folder test", u"C:\\T\\"}, Case{"a link's identity", u"C:\\U\\"},
                          Case{"a directory search", u"C:\\T\\b\\"}}) {
        SCOPED_TRACE(c.call);
        ScriptedSearch system;
        Tree(system);
        system.folders[u"C:\\U\\"] = {};
        system.folders[u"C:\\T\\"].push_back({u"l", kDirectory | kReparsePoint, 0});
        system.links[u"C:\\T\\l\\"] = u"C:\\U\\";
        system.blockedFolders = {c.blocked};
        system.callsToBlock = 1;
        system.escHeld = [&system] { return system.BlockedCalls() > 0; };
        OwnedFileSystem::calledWhenGone = false;

        auto owner = std::make_unique<SearchOwner>(system);
        owner->run.Run(system.boxes);
        ASSERT_TRUE(owner->run.Aborted());
        ASSERT_EQ(FolderReadAhead::LeftInCalls(), 1);
        const std::weak_ptr<OwnedFileSystem> files = owner->files;
        owner.reset();
        EXPECT_FALSE(files.expired()) << "the thread in the call holds it";
        system.Release();
        for (int tries = 0; tries < 5000 && (FolderReadAhead::LeftInCalls() > 0 || !files.expired()); ++tries)
            std::this_thread::sleep_for(1ms);

        EXPECT_EQ(FolderReadAhead::LeftInCalls(), 0) << "the call returned and its thread ended";
        EXPECT_TRUE(files.expired()) << "the file system went with the thread";
        EXPECT_FALSE(OwnedFileSystem::calledWhenGone);
    }
}

}  // namespace
