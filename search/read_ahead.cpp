#include "search/read_ahead.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

// Entries read earlier, handed out as a directory search would hand them.
class ReadEntries final : public DirectoryScan {
public:
    explicit ReadEntries(std::vector<DirectoryEntry> entries) : entries_(std::move(entries)) {}
    bool Next(DirectoryEntry& entry) override {
        if (next_ >= entries_.size()) return false;
        entry = std::move(entries_[next_++]);
        return true;
    }

private:
    std::vector<DirectoryEntry> entries_;
    std::size_t next_ = 0;
};

// Short enough that the walk reads Esc and lets the window answer on its usual clock.
constexpr std::chrono::milliseconds kWaitSlice{5};

// Folders asked for ahead, per thread: enough that a thread finds work the moment it is
// free, few enough that little is read for a search that Esc ends.
constexpr std::size_t kFoldersAheadPerThread = 4;

std::size_t BytesOf(const DirectoryEntry& entry) {
    return sizeof(DirectoryEntry) + entry.name.capacity() * sizeof(char16_t);
}

}  // namespace

FolderReadAhead::FolderReadAhead(SearchPlatform& platform, const FolderWorkList& workList, int inFlight)
    : platform_(platform), workList_(workList) {
    // Room first: a thread started and then dropped by a failing push would end the program.
    threads_.reserve(static_cast<std::size_t>(std::max(inFlight, 0)));
    for (int started = 0; started < inFlight; ++started) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // the walk goes on with those that did start, or reads every folder itself
        }
    }
    lookAhead_ = threads_.size() * kFoldersAheadPerThread;
}

FolderReadAhead::~FolderReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workArrived_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void FolderReadAhead::Plan(FolderWorkList::Node visiting) {
    std::vector<Job*> soonestFirst;
    {
        std::lock_guard lock(mutex_);
        ++plans_;
        FolderWorkList::Node node = visiting;
        for (std::size_t step = 0; step < lookAhead_; ++step) {
            node = workList_.NextInWalk(node);
            if (node == FolderWorkList::kNoNode) break;
            auto found = jobs_.find(node);
            if (found == jobs_.end()) {
                // Folders that the subfolders found since pushed back stay asked for; new
                // ones are added only while the whole stays within twice the look-ahead.
                if (jobs_.size() >= 2 * lookAhead_) break;
                auto job = std::make_unique<Job>();
                job->node = node;
                job->folder = workList_.PathsOf(node).wide;
                found = jobs_.emplace(node, std::move(job)).first;
            }
            Job* job = found->second.get();
            if (job->state == Job::State::kQueued) {
                job->plan = plans_;
                soonestFirst.push_back(job);
            }
        }
        // The folders of this plan first, in the walk's order; those it no longer reaches after them.
        for (Job* job : queue_)
            if (job->plan != plans_) soonestFirst.push_back(job);
        queue_.assign(soonestFirst.begin(), soonestFirst.end());
    }
    workArrived_.notify_all();
}

std::unique_ptr<DirectoryScan> FolderReadAhead::Take(FolderWorkList::Node node,
                                                    const std::function<bool()>& stopWaiting) {
    std::unique_lock lock(mutex_);
    auto found = jobs_.find(node);
    if (found == jobs_.end()) return nullptr;
    Job* job = found->second.get();
    if (job->state == Job::State::kQueued) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), job));
        jobs_.erase(found);
        return nullptr;
    }
    if (job->state == Job::State::kRunning) ++figures_.waits;
    while (job->state == Job::State::kRunning) {
        if (jobFinished_.wait_for(lock, kWaitSlice, [job] { return job->state != Job::State::kRunning; })) break;
        lock.unlock();
        bool stop = stopWaiting();
        lock.lock();
        // The search ends here; what the thread still reads is dropped with the read-ahead.
        if (stop) return std::make_unique<ReadEntries>(std::vector<DirectoryEntry>{});
    }

    std::unique_ptr<DirectoryScan> scan;
    if (job->state == Job::State::kDone) {
        heldEntries_ -= job->entries.size();
        heldBytes_ -= job->bytes;
        scan = std::make_unique<ReadEntries>(std::move(job->entries));
    }
    jobs_.erase(node);
    lock.unlock();
    workArrived_.notify_all();  // room for more when the bound held the threads back
    return scan;
}

ReadAheadFigures FolderReadAhead::Figures() const {
    std::lock_guard lock(mutex_);
    ReadAheadFigures figures = figures_;
    figures.inFlight = Threads();
    return figures;
}

bool FolderReadAhead::MayStartAnother() const { return heldEntries_ < kHeldEntryLimit; }

void FolderReadAhead::Work() {
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            workArrived_.wait(lock, [this] { return stopping_ || (!queue_.empty() && MayStartAnother()); });
            if (stopping_) return;
            job = queue_.front();
            queue_.pop_front();
            job->state = Job::State::kRunning;
        }
        Job::State outcome = Read(*job);
        {
            std::lock_guard lock(mutex_);
            job->state = outcome;
            if (outcome == Job::State::kDone) {
                heldEntries_ += job->entries.size();
                heldBytes_ += job->bytes;
                ++figures_.foldersReadAhead;
                figures_.peakEntries = std::max(figures_.peakEntries, heldEntries_);
                figures_.peakBytes = std::max(figures_.peakBytes, heldBytes_);
            }
        }
        jobFinished_.notify_all();
    }
}

// Runs outside the lock: the job is this thread's while its state is kRunning.
FolderReadAhead::Job::State FolderReadAhead::Read(Job& job) {
    try {
        std::unique_ptr<DirectoryScan> scan = platform_.Scan(job.folder, ScanPattern::kAllEntries);
        DirectoryEntry entry;
        while (!stopping_ && scan->Next(entry)) {
            job.bytes += BytesOf(entry);
            job.entries.push_back(std::move(entry));
        }
        if (!stopping_) return Job::State::kDone;
    } catch (...) {
        // The walk reads this folder itself and meets the error there, where it is reported.
    }
    job.entries = {};
    job.bytes = 0;
    return Job::State::kFailed;
}
