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
    jobLimit_ = threads_.size() * kFoldersPerThread;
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
    struct Folder {
        std::u16string path;
        WalkOrder order;
    };
    std::vector<Folder> unplanned;
    FolderWorkList::Node node = visiting;
    for (std::size_t step = 0; step < threads_.size() * 2; ++step) {
        node = workList_.NextInWalk(node);
        if (node == FolderWorkList::kNoNode) break;
        if (planned_.insert(node).second) unplanned.push_back({workList_.PathsOf(node).wide, workList_.SiblingNumbers(node)});
    }
    if (unplanned.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (Folder& folder : unplanned) Ask(std::move(folder.path), std::move(folder.order));
    }
    workArrived_.notify_all();
}

// A folder to read, unless it is asked for already, the walk has passed it, or the bound
// is reached and it comes after every folder waiting to be read.
void FolderReadAhead::Ask(std::u16string folder, WalkOrder order) {
    if (order <= walkAt_ || jobs_.count(folder) != 0) return;
    auto job = std::make_unique<Job>();
    job->folder = std::move(folder);
    job->order = std::move(order);
    if (jobs_.size() >= jobLimit_) {
        if (queue_.empty() || !SoonerInWalk{}(job.get(), *queue_.rbegin())) return;
        Forget(*queue_.rbegin());
    }
    Job* asked = job.get();
    jobs_.emplace(asked->folder, std::move(job));
    queue_.insert(asked);
    ahead_.insert(asked);
}

// Each subfolder numbered as the walk numbers it. Linked folders are numbered but not
// read ahead: the walk may decline to enter one, and a link loop must not lead the
// threads round it.
void FolderReadAhead::AskForSubfolders(const Job& job) {
    std::uint32_t number = 0;
    for (const DirectoryEntry& entry : job.entries) {
        if (!IsSubfolderEntry(entry)) continue;
        if ((entry.attributes & file_attribute::kReparsePoint) == 0) {
            WalkOrder order = job.order;
            order.push_back(number);
            Ask(job.folder + entry.name + u'\\', std::move(order));
        }
        ++number;
    }
}

void FolderReadAhead::Forget(Job* job) {
    queue_.erase(job);
    ahead_.erase(job);
    if (job->state == Job::State::kDone) {
        heldEntries_ -= job->entries.size();
        heldBytes_ -= job->bytes;
    }
    jobs_.erase(job->folder);
}

// Folders before the walk's place that it did not take (their folder changed between two
// readings): nothing will take them now.
void FolderReadAhead::ForgetPassed() {
    while (!ahead_.empty() && (*ahead_.begin())->order <= walkAt_ &&
           (*ahead_.begin())->state != Job::State::kRunning)
        Forget(*ahead_.begin());
}

std::unique_ptr<DirectoryScan> FolderReadAhead::Take(FolderWorkList::Node node, const std::u16string& folder,
                                                    const std::function<bool()>& stopWaiting) {
    WalkOrder order = workList_.SiblingNumbers(node);
    std::unique_lock lock(mutex_);
    auto found = jobs_.find(folder);
    Job* job = found == jobs_.end() ? nullptr : found->second.get();
    if (job && job->state == Job::State::kRunning) ++figures_.waits;
    while (job && job->state == Job::State::kRunning) {
        if (jobFinished_.wait_for(lock, kWaitSlice, [job] { return job->state != Job::State::kRunning; })) break;
        lock.unlock();
        bool stop = stopWaiting();
        lock.lock();
        // The search ends here; what the thread still reads is dropped with the read-ahead.
        if (stop) return std::make_unique<ReadEntries>(std::vector<DirectoryEntry>{});
    }

    std::unique_ptr<DirectoryScan> scan;
    if (job && job->state == Job::State::kDone) {
        ++figures_.foldersReadAhead;
        heldEntries_ -= job->entries.size();
        heldBytes_ -= job->bytes;
        job->bytes = 0;
        scan = std::make_unique<ReadEntries>(std::move(job->entries));
        job->entries = {};
    }
    if (job) Forget(job);
    walkAt_ = std::max(walkAt_, std::move(order));
    ForgetPassed();
    lock.unlock();
    workArrived_.notify_all();  // room for more when the bounds held the threads back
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
            job = *queue_.begin();
            queue_.erase(queue_.begin());
            job->state = Job::State::kRunning;
        }
        Job::State outcome = Read(*job);
        {
            std::lock_guard lock(mutex_);
            job->state = outcome;
            if (outcome == Job::State::kDone) {
                heldEntries_ += job->entries.size();
                heldBytes_ += job->bytes;
                figures_.peakEntries = std::max(figures_.peakEntries, heldEntries_);
                figures_.peakBytes = std::max(figures_.peakBytes, heldBytes_);
                AskForSubfolders(*job);
            }
            ForgetPassed();
        }
        jobFinished_.notify_all();
        workArrived_.notify_all();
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
