#pragma once
// Reading folders ahead of the walk. On a file server each directory search waits for
// round trips, not for the disk, and the server answers many at once: while the window
// thread lists one folder, a few threads already run the directory searches of the
// folders that come next in the walk's order. They only read folders; the walk takes
// each folder's entries, in the order the system gave them, when it reaches the folder.
//
// The walk finds a folder's subfolders only when it lists that folder, and in its order
// the folder after one with subfolders is the first of them. So the threads do not wait
// for the walk to find folders: from each folder they read, they also ask for its
// subfolders, numbered as the walk will number them, and always read the soonest first.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "search/folder_work_list.h"
#include "search/search_ports.h"

// What a search measured of its read-ahead, for the benchmark.
struct ReadAheadFigures {
    int inFlight = 0;                // threads that read ahead (0: the walk read every folder itself)
    std::size_t foldersReadAhead = 0;  // folders whose entries the walk took from the read-ahead
    std::size_t waits = 0;           // folders the walk reached while their search was still running
    std::size_t peakEntries = 0;     // entries read ahead and not yet taken, at most
    std::size_t peakBytes = 0;       // and their bytes, names included
};

class FolderReadAhead {
public:
    // Entries read ahead and not yet taken: bounds what is held however wide the tree.
    static constexpr std::size_t kHeldEntryLimit = 100000;
    // Folders asked for, read or being read, per thread: room to run ahead of the walk,
    // little read for a search that Esc ends.
    static constexpr std::size_t kFoldersPerThread = 16;

    // Starts `inFlight` threads (fewer if the system refuses more) that read folders
    // through `platform.Scan`, which must allow calls from several threads.
    FolderReadAhead(SearchPlatform& platform, const FolderWorkList& workList, int inFlight);
    // Stops at once: no further directory search starts, the threads end within the
    // step they are in, and nothing read ahead is kept.
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    int Threads() const { return static_cast<int>(threads_.size()); }

    // Asks for the folders that follow `visiting` in the work list, as far as the bounds
    // allow: those the threads did not find themselves (below folders the walk read).
    void Plan(FolderWorkList::Node visiting);

    // The entries of the folder at `node` (path `folder`) when it was read ahead. Waits
    // while its search is still running, calling `stopWaiting` between short waits (the
    // walk's poll): when that returns true, gives an empty scan. Nothing when the folder
    // was not read ahead or its search failed: the walk reads it itself then.
    std::unique_ptr<DirectoryScan> Take(FolderWorkList::Node node, const std::u16string& folder,
                                        const std::function<bool()>& stopWaiting);

    ReadAheadFigures Figures() const;

private:
    // Sibling numbers from the tree's top: the walk visits folders in their order.
    using WalkOrder = std::vector<std::uint32_t>;

    struct Job {
        std::u16string folder;
        WalkOrder order;
        enum class State { kQueued, kRunning, kDone, kFailed } state = State::kQueued;
        std::vector<DirectoryEntry> entries;
        std::size_t bytes = 0;
    };
    struct SoonerInWalk {
        bool operator()(const Job* a, const Job* b) const {
            return a->order != b->order ? a->order < b->order : a->folder < b->folder;
        }
    };

    void Work();
    Job::State Read(Job& job);
    // With the lock held:
    bool MayStartAnother() const;
    void Ask(std::u16string folder, WalkOrder order);
    void AskForSubfolders(const Job& job);
    void Forget(Job* job);
    void ForgetPassed();

    SearchPlatform& platform_;
    const FolderWorkList& workList_;
    std::size_t jobLimit_ = 0;
    std::unordered_set<FolderWorkList::Node> planned_;  // the window thread's own

    mutable std::mutex mutex_;
    std::condition_variable workArrived_;
    std::condition_variable jobFinished_;
    std::unordered_map<std::u16string, std::unique_ptr<Job>> jobs_;
    std::set<Job*, SoonerInWalk> queue_;   // asked for and not started, soonest first
    std::set<Job*, SoonerInWalk> ahead_;   // every job, soonest first
    WalkOrder walkAt_;                     // the folder the walk took last
    std::size_t heldEntries_ = 0;
    std::size_t heldBytes_ = 0;
    ReadAheadFigures figures_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};
