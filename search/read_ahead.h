#pragma once
// Reading folders ahead of the walk. On a file server each directory search waits for
// round trips, not for the disk, and the server answers many at once: while the window
// thread lists one folder, a few threads already run the directory searches of the
// folders that come next in the walk's order. They only read folders; the walk takes
// each folder's entries, in the order the system gave them, when it reaches the folder.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "search/folder_work_list.h"
#include "search/search_ports.h"

// What a search measured of its read-ahead, for the benchmark.
struct ReadAheadFigures {
    int inFlight = 0;                // threads that read ahead (0: the walk read every folder itself)
    std::size_t foldersReadAhead = 0;
    std::size_t waits = 0;           // folders the walk reached while their search was still running
    std::size_t peakEntries = 0;     // entries read ahead and not yet taken, at most
    std::size_t peakBytes = 0;       // and their bytes, names included
};

class FolderReadAhead {
public:
    // Folders read ahead and not yet taken: bounds what is held however wide the tree.
    static constexpr std::size_t kHeldEntryLimit = 100000;

    // Starts `inFlight` threads (fewer if the system refuses more) that read folders
    // through `platform.Scan`, which must allow calls from several threads.
    FolderReadAhead(SearchPlatform& platform, const FolderWorkList& workList, int inFlight);
    // Stops at once: no further directory search starts, the threads end within the
    // step they are in, and nothing read ahead is kept.
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    int Threads() const { return static_cast<int>(threads_.size()); }

    // Asks for the folders that follow `visiting` in the walk's order, soonest first,
    // as far as the bounds allow. Called again once the folder's subfolders are known.
    void Plan(FolderWorkList::Node visiting);

    // The entries of `node`'s folder when it was read ahead. Waits while its search is
    // still running, calling `stopWaiting` between short waits (the walk's poll): when
    // that returns true, gives an empty scan. Nothing when the folder was not read ahead
    // or its search failed: the walk reads it itself then.
    std::unique_ptr<DirectoryScan> Take(FolderWorkList::Node node, const std::function<bool()>& stopWaiting);

    ReadAheadFigures Figures() const;

private:
    struct Job {
        FolderWorkList::Node node = 0;
        std::u16string folder;
        enum class State { kQueued, kRunning, kDone, kFailed } state = State::kQueued;
        std::vector<DirectoryEntry> entries;
        std::size_t bytes = 0;
        std::uint64_t plan = 0;  // the last plan that put it in the queue
    };

    void Work();
    Job::State Read(Job& job);
    bool MayStartAnother() const;  // with the lock held

    SearchPlatform& platform_;
    const FolderWorkList& workList_;
    std::size_t lookAhead_ = 0;  // how many folders past the one visited may be asked for

    mutable std::mutex mutex_;
    std::condition_variable workArrived_;
    std::condition_variable jobFinished_;
    std::unordered_map<FolderWorkList::Node, std::unique_ptr<Job>> jobs_;
    std::deque<Job*> queue_;  // asked for and not started, soonest first
    std::uint64_t plans_ = 0;
    std::size_t heldEntries_ = 0;
    std::size_t heldBytes_ = 0;
    ReadAheadFigures figures_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};
