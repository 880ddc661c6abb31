#pragma once
// The folders asked of the reader threads, soonest in the walk first: which one to read
// next, what was read and waits for the walk, within what bounds, and when the walk that
// waits for its folder should be woken. It knows nothing of threads: its owner's lock
// guards every call.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "search/search_ports.h"

struct ReadAheadJob {
    using Clock = std::chrono::steady_clock;
    // Sibling numbers from the tree's top: the walk visits folders in their order.
    using WalkOrder = std::vector<std::uint32_t>;
    enum class State { kQueued, kRunning, kDone, kFailed };

    std::u16string folder;
    WalkOrder order;
    State state = State::kQueued;
    bool wanted = false;   // the walk waits for it
    bool retried = false;  // read a second time after it failed
    std::vector<DirectoryEntry> entries;
    std::size_t bytes = 0;  // of the entries, names included
    std::exception_ptr error;
    Clock::duration openTime{};

    bool Answered() const { return state == State::kDone || state == State::kFailed; }
};

class ReadAheadJobs {
public:
    using Job = ReadAheadJob;
    using WalkOrder = ReadAheadJob::WalkOrder;

    // Entries read ahead and not yet taken: bounds what is held however wide the tree.
    static constexpr std::size_t kHeldEntryLimit = 100000;
    // Folders read and waiting for the walk that wake it when it waits (it wakes at the end
    // of its slice in any case).
    static constexpr std::size_t kFoldersWokenFor = 16;

    explicit ReadAheadJobs(std::size_t limit) : limit_(limit) {}

    // Folders asked for, read or being read, at most; one the walk waits for may pass it.
    void SetLimit(std::size_t limit) { limit_ = limit; }
    std::size_t Limit() const { return limit_; }
    std::size_t Count() const { return jobs_.size(); }
    bool IsAskedFor(const std::u16string& folder) const { return jobs_.count(folder) != 0; }

    // A folder to read, unless it is asked for already (then that job), the walk has
    // passed it, or the limit is reached and it comes after every folder waiting to be
    // read. A folder the walk waits for is always taken.
    Job* AskFor(std::u16string folder, WalkOrder order, bool wanted);

    // The soonest folder asked for, while the bound on what is held leaves room; past it,
    // only one the walk waits for, which the bound must not keep from it.
    Job* Next() const;
    void Start(Job& job);
    // A thread's read of `job` ended. With `subfolders`, those of a folder read are asked
    // for too.
    void Finish(Job& job, Job::State outcome, bool subfolders);
    // A job that failed is read once more.
    void Retry(Job& job);

    // The walk takes the entries of the answered `job` (none if it failed) and is at `place`:
    // the job goes, and so do those before it that the walk did not take.
    std::vector<DirectoryEntry> Take(Job& job, WalkOrder place);

    // Whether the walk, waiting for the folder set by WalkWaitsFor, should be woken now.
    bool WalkShouldWake() const;
    // `alone`: the folder was not read ahead, so no batch comes with it. Null: no wait.
    void WalkWaitsFor(const Job* job, bool alone) {
        waitedFor_ = job;
        waitedForAlone_ = alone;
    }

    bool HeldFull() const { return heldEntries_ >= kHeldEntryLimit; }
    bool HasQueued() const { return !queue_.empty(); }
    std::size_t PeakEntries() const { return peakEntries_; }
    std::size_t PeakBytes() const { return peakBytes_; }

    // The search ended: everything goes but the jobs being read.
    void DropAllButRunning();
    // A job read for a search that has ended.
    void DropRunning(Job& job) { jobs_.erase(job.folder); }

private:
    struct SoonerInWalk {
        bool operator()(const Job* a, const Job* b) const {
            return a->order != b->order ? a->order < b->order : a->folder < b->folder;
        }
    };

    void AskForSubfolders(const Job& job);
    void Forget(Job* job);
    void ForgetPassed();

    std::unordered_map<std::u16string, std::unique_ptr<Job>> jobs_;
    std::set<Job*, SoonerInWalk> queue_;  // asked for and not started, soonest first
    std::set<Job*, SoonerInWalk> ahead_;  // every job, soonest first
    WalkOrder walkAt_;                    // the folder the walk took last
    const Job* waitedFor_ = nullptr;
    bool waitedForAlone_ = false;
    std::size_t limit_;
    std::size_t heldEntries_ = 0;
    std::size_t heldBytes_ = 0;
    std::size_t peakEntries_ = 0;
    std::size_t peakBytes_ = 0;
};
