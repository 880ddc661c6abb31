#pragma once
// The threads that make every file-system call of a search, so that the window's thread
// never waits on one: a folder test, a link's identity, and above all each folder's
// directory search, read ahead in the walk's order. The walk takes each folder's entries,
// in the order the system gave them, when it reaches the folder, and waits for them in
// short slices with its poll between them.
//
// The walk finds a folder's subfolders only when it lists that folder, and in its order
// the folder after one with subfolders is the first of them. So the threads do not wait
// for the walk to find folders: from each folder they read, they also ask for its
// subfolders, numbered as the walk will number them, and always read the soonest first.
//
// A call that does not come back (a server that stops answering) holds only its thread.
// When the search ends, a thread in a call is left to end by itself: it frees what it
// holds when the call returns and touches nothing of a later search, and nobody waits
// for it, the program's exit included. The threads share the object that makes the calls,
// so a call that returns after the window is gone still has it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "search/folder_work_list.h"
#include "search/search_ports.h"

class HandOverMutex;

// What a search measured of its reader threads, for the benchmark.
struct ReadAheadFigures {
    int inFlight = 0;                // threads that read ahead (0: one thread read each folder as the walk came to it)
    std::size_t foldersReadAhead = 0;  // folders whose entries the walk took from the read-ahead
    std::size_t waits = 0;           // folders the walk reached while their search was still running
    std::size_t peakEntries = 0;     // entries read ahead and not yet taken, at most
    std::size_t peakBytes = 0;       // and their bytes, names included
    // The threads' hand-overs, each a wake-up of a sleeping thread (under Wine a round trip
    // to its server for both threads):
    std::size_t handOvers = 0;       // a reader woke the walk waiting for its folder or call
    std::size_t walkSleeps = 0;      // the walk slept waiting for a reader (woken or at its slice's end)
    std::size_t batchesAsked = 0;    // the walk woke the readers for folders it asked for
};

// How the walk waits for a reader thread: in slices, with its poll between them.
struct ReaderWait {
    std::chrono::microseconds slice{5000};
    std::function<bool()> stop;        // the walk's poll; true ends the wait
    std::function<void()> longWait;    // once, when the first slice has passed without an answer
};

class FolderReadAhead {
public:
    using Clock = std::chrono::steady_clock;
    // Folders asked for, read or being read, per thread: room to run ahead of the walk,
    // little read for a search that Esc ends.
    static constexpr std::size_t kFoldersPerThread = 16;
    // And at least this many, so that one thread reading a local drive keeps well ahead.
    static constexpr std::size_t kFewestFoldersAhead = 64;
    // Threads that ended searches left in calls, in the whole program: past this a search
    // starts a thread of its own only as they end, and waits (Esc still ends it).
    static constexpr int kMostLeftInCalls = 32;
    // Directory searches whose times are kept, the first of the tree.
    static constexpr std::size_t kOpenTimesKept = 8;

    // Starts `threads` threads (at least one; fewer if the system refuses more) that call
    // the file-system functions of `files`, which must allow calls from several threads.
    // Without `readAhead` they read only the folders the walk asks for.
    FolderReadAhead(std::shared_ptr<ReaderFileSystem> files, const FolderWorkList& workList, int threads,
                    bool readAhead);
    // Stops at once: nothing more starts, what was read ahead goes, idle threads end, and
    // a thread still in a call is left to end by itself.
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // Starts threads until there are `threads`, reading ahead from now on.
    void Grow(int threads);

    // Asks for the folders that follow `visiting` in the work list, as far as the bounds
    // allow: those the threads did not find themselves (below folders the walk read).
    void Plan(FolderWorkList::Node visiting);

    // The entries of the folder at `node` (path `folder`), read ahead or read now. Nothing
    // when `wait.stop` ended the wait first. An error of the directory search comes out here.
    std::optional<std::vector<DirectoryEntry>> Take(FolderWorkList::Node node, const std::u16string& folder,
                                                    const ReaderWait& wait);

    // Runs `call` on a reader thread and gives its result; nothing when `wait.stop` ended the
    // wait first. `call` may outlive this object: it must own what it uses.
    template <typename Result>
    std::optional<Result> Call(std::function<Result(ReaderFileSystem&)> call, const ReaderWait& wait) {
        auto result = std::make_shared<std::optional<Result>>();
        if (!RunCall([call = std::move(call), result](ReaderFileSystem& platform) { *result = call(platform); }, wait))
            return std::nullopt;
        return std::move(*result);
    }

    // How long the tree's first directory searches took, each on its thread.
    std::vector<Clock::duration> OpenTimes() const;
    ReadAheadFigures Figures() const;

    // Threads of ended searches still in a call, in the whole program.
    static int LeftInCalls();

private:
    struct ReaderPool;
    int Threads() const;
    static void Work(std::shared_ptr<ReaderPool> held, std::size_t number);
    // Waits until `answered`, in the slices of `wait`; false when its poll ended the wait.
    bool WaitFor(std::unique_lock<HandOverMutex>& lock, const std::function<bool()>& answered, const ReaderWait& wait);
    bool RunCall(std::function<void(ReaderFileSystem&)> call, const ReaderWait& wait);
    // Starts the threads still wanted, as far as kMostLeftInCalls allows.
    void StartWanted();

    const FolderWorkList& workList_;
    std::shared_ptr<ReaderPool> pool_;
    std::vector<std::thread> threads_;
    int wanted_ = 0;
    std::unordered_set<FolderWorkList::Node> planned_;  // the window thread's own
};
