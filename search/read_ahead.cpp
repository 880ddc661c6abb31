#include "search/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

#include "platform/hand_over_lock.h"
#include "search/read_ahead_jobs.h"

namespace {

std::atomic<int> leftInCalls{0};

std::size_t BytesOf(const DirectoryEntry& entry) {
    return sizeof(DirectoryEntry) + entry.name.capacity() * sizeof(char16_t);
}

}  // namespace

// What the window's side and the threads share. The threads hold it too, so that one left
// in a call still has it when the call returns, whatever became of the search.
struct FolderReadAhead::ReaderPool {
    using Job = ReadAheadJob;
    struct CallTask {
        std::function<void(ReaderFileSystem&)> call;
        bool done = false;
        std::exception_ptr error;
    };

    ReaderPool(std::shared_ptr<ReaderFileSystem> fileSystem, bool readAheadAtStart)
        : files(std::move(fileSystem)), readAhead(readAheadAtStart) {}

    const std::shared_ptr<ReaderFileSystem> files;
    HandOverMutex mutex;
    HandOverCondition workArrived;
    HandOverCondition workDone;
    std::atomic<bool> stopping{false};
    // Everything below is used with the lock held.
    bool readAhead;
    std::vector<bool> busy;  // by thread number: in a call
    std::deque<std::shared_ptr<CallTask>> calls;
    ReadAheadJobs jobs{kFewestFoldersAhead};
    ReadAheadFigures figures;
    std::vector<Clock::duration> openTimes;

    bool HasWork() const { return !calls.empty() || jobs.Next() != nullptr; }
    // Without the lock: the job is the thread's while it is running.
    Job::State Read(Job& job);
};

FolderReadAhead::ReaderPool::Job::State FolderReadAhead::ReaderPool::Read(Job& job) {
    try {
        Clock::time_point start = Clock::now();
        std::unique_ptr<DirectoryScan> scan = files->Scan(job.folder, ScanPattern::kAllEntries);
        job.openTime = Clock::now() - start;
        DirectoryEntry entry;
        while (!stopping && scan->Next(entry)) {
            // The walk reads the names of folders and drawings only. Most entries of a tree
            // are other files: a copy of each name would cost an allocation here and its
            // release on the window's thread, under one lock of the heap.
            if ((entry.attributes & file_attribute::kDirectory) != 0 || HasDrawingExtension(entry.name))
                job.entries.push_back(entry);
            else
                job.entries.push_back({{}, entry.attributes, entry.lastWriteTime});
            job.bytes += BytesOf(job.entries.back());
        }
        if (!stopping) return Job::State::kDone;
    } catch (...) {
        job.error = std::current_exception();
    }
    job.entries = {};
    job.bytes = 0;
    return Job::State::kFailed;
}

void FolderReadAhead::Work(std::shared_ptr<ReaderPool> held, std::size_t number) {
    ReaderPool& pool = *held;
    std::unique_lock lock(pool.mutex);
    for (;;) {
        pool.workArrived.wait(lock, [&pool] { return pool.stopping || pool.HasWork(); });
        if (pool.stopping) return;
        pool.busy[number] = true;
        const bool call = !pool.calls.empty();
        if (call) {
            std::shared_ptr<ReaderPool::CallTask> task = std::move(pool.calls.front());
            pool.calls.pop_front();
            lock.unlock();
            try {
                task->call(*pool.files);
            } catch (...) {
                task->error = std::current_exception();
            }
            lock.lock();
            task->done = true;
        } else {
            ReadAheadJob& job = *pool.jobs.Next();
            pool.jobs.Start(job);
            lock.unlock();
            ReadAheadJob::State outcome = pool.Read(job);
            lock.lock();
            if (pool.stopping) {
                pool.jobs.DropRunning(job);  // read for a search that has ended
            } else {
                if (outcome == ReadAheadJob::State::kDone && pool.openTimes.size() < kOpenTimesKept)
                    pool.openTimes.push_back(job.openTime);
                pool.jobs.Finish(job, outcome, pool.readAhead);
            }
        }
        pool.busy[number] = false;
        // Left in this call when the search ended, and counted then: nothing more is ours.
        if (pool.stopping) {
            --leftInCalls;
            return;
        }
        if (call || pool.jobs.WalkShouldWake()) {
            ++pool.figures.handOvers;
            pool.workDone.notify_all();
        }
        pool.workArrived.notify_all();
    }
}

FolderReadAhead::FolderReadAhead(std::shared_ptr<ReaderFileSystem> files, const FolderWorkList& workList, int threads,
                                 bool readAhead)
    : workList_(workList),
      pool_(std::make_shared<ReaderPool>(std::move(files), readAhead)),
      wanted_(std::max(threads, 1)) {
    StartWanted();
}

FolderReadAhead::~FolderReadAhead() {
    std::vector<bool> busy;
    {
        std::lock_guard lock(pool_->mutex);
        pool_->stopping = true;
        pool_->calls.clear();
        pool_->jobs.DropAllButRunning();
        busy = pool_->busy;
        leftInCalls += static_cast<int>(std::count(busy.begin(), busy.end(), true));
    }
    pool_->workArrived.notify_all();
    // An idle thread sees the stop and ends at once; one in a call may wait on a server
    // for a minute, and the window does not wait with it.
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        if (busy[i]) threads_[i].detach();
        else threads_[i].join();
    }
}

void FolderReadAhead::StartWanted() {
    while (static_cast<int>(threads_.size()) < wanted_ && leftInCalls < kMostLeftInCalls) {
        std::size_t number = 0;
        {
            std::lock_guard lock(pool_->mutex);
            number = pool_->busy.size();
            pool_->busy.push_back(false);
            pool_->jobs.SetLimit(std::max((number + 1) * kFoldersPerThread, kFewestFoldersAhead));
        }
        try {
            threads_.emplace_back(&FolderReadAhead::Work, pool_, number);
        } catch (...) {
            // The system refuses another thread: the search goes on with those it has.
            std::lock_guard lock(pool_->mutex);
            pool_->busy.pop_back();
            pool_->jobs.SetLimit(std::max(number * kFoldersPerThread, kFewestFoldersAhead));
            if (number > 0) wanted_ = static_cast<int>(number);
            return;
        }
    }
}

void FolderReadAhead::Grow(int threads) {
    {
        std::lock_guard lock(pool_->mutex);
        pool_->readAhead = true;
    }
    wanted_ = std::max(wanted_, threads);
    StartWanted();
}

int FolderReadAhead::Threads() const { return static_cast<int>(threads_.size()); }

int FolderReadAhead::LeftInCalls() { return leftInCalls; }

void FolderReadAhead::Plan(FolderWorkList::Node visiting) {
    struct Folder {
        std::u16string path;
        ReadAheadJob::WalkOrder order;
    };
    std::size_t room = 0;
    {
        std::lock_guard lock(pool_->mutex);
        if (!pool_->readAhead) return;
        // Asked for in batches: a thread woken for each folder the walk takes would cost
        // the window's thread a call to the system for each, under Wine one to its server.
        const ReadAheadJobs& jobs = pool_->jobs;
        if (jobs.Count() + jobs.Limit() / 4 > jobs.Limit()) return;
        room = jobs.Limit() - jobs.Count();
    }
    std::vector<std::pair<FolderWorkList::Node, Folder>> unplanned;
    FolderWorkList::Node node = visiting;
    for (std::size_t step = 0; step < room * 2 && unplanned.size() < room; ++step) {
        node = workList_.NextInWalk(node);
        if (node == FolderWorkList::kNoNode) break;
        if (planned_.count(node) == 0)
            unplanned.push_back({node, {workList_.PathsOf(node).wide, workList_.SiblingNumbers(node)}});
    }
    if (unplanned.empty()) return;
    {
        std::lock_guard lock(pool_->mutex);
        for (auto& [asked, folder] : unplanned)
            if (pool_->jobs.AskFor(std::move(folder.path), std::move(folder.order), false)) planned_.insert(asked);
        ++pool_->figures.batchesAsked;
    }
    pool_->workArrived.notify_all();
}

bool FolderReadAhead::WaitFor(std::unique_lock<HandOverMutex>& lock, const std::function<bool()>& answered,
                              const ReaderWait& wait) {
    for (bool first = true; !answered(); first = false) {
        ++pool_->figures.walkSleeps;
        if (pool_->workDone.wait_for(lock, wait.slice, answered)) return true;
        lock.unlock();
        StartWanted();  // threads that ended searches left in calls may have ended since
        if (first && wait.longWait) wait.longWait();
        bool stop = wait.stop && wait.stop();
        lock.lock();
        if (stop) return false;
    }
    return true;
}

std::optional<std::vector<DirectoryEntry>> FolderReadAhead::Take(FolderWorkList::Node node,
                                                                const std::u16string& folder, const ReaderWait& wait) {
    using State = ReadAheadJob::State;
    ReadAheadJob::WalkOrder order = workList_.SiblingNumbers(node);
    ReaderPool& pool = *pool_;
    std::unique_lock lock(pool.mutex);
    const bool readAhead = pool.jobs.IsAskedFor(folder);
    ReadAheadJob& job = *pool.jobs.AskFor(folder, order, true);
    if (readAhead && !job.Answered()) ++pool.figures.waits;
    if (job.state == State::kQueued) pool.workArrived.notify_all();
    // The readers wake the walk as WalkShouldWake says; `alone`: no batch comes with it.
    const auto waitForJob = [&](bool alone) {
        pool.jobs.WalkWaitsFor(&job, alone);
        const bool answered = WaitFor(lock, [&job] { return job.Answered(); }, wait);
        pool.jobs.WalkWaitsFor(nullptr, false);
        return answered;
    };
    if (!waitForJob(!readAhead)) return std::nullopt;
    // A read that failed (a server dropping a connection) is made once more.
    if (job.state == State::kFailed && !job.retried) {
        pool.jobs.Retry(job);
        pool.workArrived.notify_all();
        if (!waitForJob(true)) return std::nullopt;
    }

    const bool heldFull = pool.jobs.HeldFull();
    if (readAhead && job.state == State::kDone) ++pool.figures.foldersReadAhead;
    std::exception_ptr error = job.error;
    std::vector<DirectoryEntry> entries = pool.jobs.Take(job, std::move(order));
    // Room for more, when the bound on what is held kept folders asked for from being read.
    const bool heldBack = heldFull && pool.jobs.HasQueued();
    lock.unlock();
    if (heldBack) pool.workArrived.notify_all();
    if (error) std::rethrow_exception(error);
    return entries;
}

bool FolderReadAhead::RunCall(std::function<void(ReaderFileSystem&)> call, const ReaderWait& wait) {
    auto task = std::make_shared<ReaderPool::CallTask>();
    task->call = std::move(call);
    std::unique_lock lock(pool_->mutex);
    pool_->calls.push_back(task);
    pool_->workArrived.notify_all();
    if (!WaitFor(lock, [&task] { return task->done; }, wait)) {
        auto queued = std::find(pool_->calls.begin(), pool_->calls.end(), task);
        if (queued != pool_->calls.end()) pool_->calls.erase(queued);
        return false;
    }
    lock.unlock();
    if (task->error) std::rethrow_exception(task->error);
    return true;
}

std::vector<FolderReadAhead::Clock::duration> FolderReadAhead::OpenTimes() const {
    std::lock_guard lock(pool_->mutex);
    return pool_->openTimes;
}

ReadAheadFigures FolderReadAhead::Figures() const {
    std::lock_guard lock(pool_->mutex);
    ReadAheadFigures figures = pool_->figures;
    figures.peakEntries = pool_->jobs.PeakEntries();
    figures.peakBytes = pool_->jobs.PeakBytes();
    figures.inFlight = pool_->readAhead ? Threads() : 0;
    return figures;
}
