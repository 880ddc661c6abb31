// A folder that stops answering (a file server gone away) holds a reader thread, never the
// window's: the walk keeps its polls, Esc or a close ends the search at once, and the
// thread left in the call ends by itself when the call returns, touching nothing of a
// later search.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bench/forwarding_platform.h"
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

// Passes of the message loop while a call is blocked; `stopAfter` of them in, `stop` is
// set (Esc held down, or a close asked for), and its time noted.
struct StopDuringBlock {
    StopDuringBlock(ScriptedSearch& platform, int stopAfter, bool& stop) {
        platform.onMessagePass = [this, &platform, stopAfter, &stop] {
            if (platform.BlockedCalls() == 0 || ++passesWhileBlocked < stopAfter || stop) return;
            stop = true;
            stoppedAt = Clock::now();
        };
    }
    int passesWhileBlocked = 0;
    Clock::time_point stoppedAt;
};

TEST(BlockedFolder, EscOrACloseDuringTheBlockEndsTheSearchAtOnceWithTheLinesBeforeIt) {
    for (const char* means : {"Esc", "a close"}) {
        SCOPED_TRACE(means);
        ScriptedSearch platform;
        Tree(platform);
        platform.blockedFolders = {u"C:\\T\\b\\"};
        bool stop = false;
        StopDuringBlock during(platform, 20, stop);
        if (std::string_view(means) == "Esc") platform.escHeld = [&stop] { return stop; };
        else platform.onMessagePass = [&, pass = platform.onMessagePass] {
            pass();
            platform.endRequested = stop;
        };
        Search search(platform);
        search.run.Run();
        const Clock::time_point returned = Clock::now();

        EXPECT_TRUE(search.run.Aborted());
        EXPECT_GE(during.passesWhileBlocked, 20) << "the window had its turns during the block";
        EXPECT_LT(returned - during.stoppedAt, 100ms);
        EXPECT_EQ(search.Paths(), (std::vector<std::string>{"C:\\T\\t.jww", "C:\\T\\a\\a.jww"}));
        // The folder waited for is named while the search waits, and then not listed.
        ASSERT_GE(platform.statusTexts.size(), 2u);
        EXPECT_EQ(platform.statusTexts[platform.statusTexts.size() - 2], Searching("C:\\T\\b\\"));
        EXPECT_EQ(platform.statusTexts.back(), kFinishedText);
        EXPECT_EQ(platform.BlockedCalls(), 1) << "the call is still blocked";
        EXPECT_EQ(FolderReadAhead::LeftInCalls(), 1);
        EXPECT_FALSE(platform.fileCallOnTheWindowThread);
        EXPECT_FALSE(platform.calledOffTheWindowThread);
    }
    EXPECT_EQ(FolderReadAhead::LeftInCalls(), 0) << "released and ended with its platform";
}

TEST(BlockedFolder, ABlockThatEndsLeavesTheSearchToListEveryDrawing) {
    ScriptedSearch platform;
    Tree(platform);
    platform.blockedFolders = {u"C:\\T\\b\\"};
    int passesWhileBlocked = 0;
    platform.onMessagePass = [&] {
        if (platform.BlockedCalls() > 0 && ++passesWhileBlocked == 10) platform.Release();
    };
    Search search(platform);
    search.run.Run();
    EXPECT_FALSE(search.run.Aborted());
    EXPECT_GE(passesWhileBlocked, 10);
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
    first.run.Run();
    ASSERT_TRUE(platform.WaitUntilBlocked(0ms));
    ASSERT_EQ(FolderReadAhead::LeftInCalls(), 1);
    const std::vector<std::string> firstPaths = first.Paths();

    platform.folders[u"C:\\T\\b\\"] = {Drawing(u"new.jww", 5)};
    platform.escHeld = nullptr;
    bool released = false;
    platform.onMessagePass = [&] {
        if (released) return;
        released = true;
        platform.Release();
        for (int tries = 0; tries < 5000 && FolderReadAhead::LeftInCalls() > 0; ++tries) std::this_thread::sleep_for(1ms);
    };
    Search second(platform);
    second.run.Run();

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
    // Esc after `passes` message passes, once `heldCalls` calls are held: on a busy machine
    // the search's reader may not have reached its call by the second pass. Ten seconds
    // without them end the wait all the same.
    const auto searchWithEscAfter = [&platform](int passes, int heldCalls = 0) {
        int passesSoFar = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        platform.onMessagePass = [&passesSoFar] { ++passesSoFar; };
        platform.escHeld = [&passesSoFar, passes, heldCalls, giveUp, &platform] {
            return passesSoFar >= passes &&
                   (platform.BlockedCalls() >= heldCalls || std::chrono::steady_clock::now() > giveUp);
        };
        platform.statusTexts.clear();
        Search search(platform);
        search.run.Run();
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
class OwnedFileSystem final : public ForwardingPlatform {
public:
    explicit OwnedFileSystem(SearchPlatform& system) : ForwardingPlatform(system) {
        std::lock_guard lock(mutex_);
        alive_.insert(this);
    }
    ~OwnedFileSystem() override {
        std::lock_guard lock(mutex_);
        alive_.erase(this);
    }
    bool IsFolder(const std::u16string& path) override { return Check(), ForwardingPlatform::IsFolder(path); }
    bool OnNetworkDrive(const std::u16string& folder) override {
        return Check(), ForwardingPlatform::OnNetworkDrive(folder);
    }
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override {
        return Check(), ForwardingPlatform::IdentityOf(folder);
    }
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override {
        return Check(), ForwardingPlatform::Scan(folder, pattern);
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
        system.onMessagePass = [&system] { system.endRequested = system.BlockedCalls() > 0; };
        OwnedFileSystem::calledWhenGone = false;

        auto owner = std::make_unique<SearchOwner>(system);
        owner->run.Run();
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
