#include "search/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <unordered_map>

namespace {

std::atomic<int> leftInCalls{0};

std::size_t BytesOf(const DirectoryEntry& entry) {
    return sizeof(DirectoryEntry) + entry.name.capacity() * sizeof(char16_t);
}

}  // namespace

// What the window's side and the threads share. The threads hold it too, so that one left
// in a call still has it when the call returns, whatever became of the search.
struct FolderReadAhead::Shared {
    // Sibling numbers from the tree's top: the walk visits folders in their order.
    using WalkOrder = std::vector<std::uint32_t>;

    struct Job {
        std::u16string folder;
        WalkOrder order;
        enum class State { kQueued, kRunning, kDone, kFailed } state = State::kQueued;
        bool wanted = false;   // the walk waits for it
        bool retried = false;  // read a second time after it failed
        std::vector<DirectoryEntry> entries;
        std::size_t bytes = 0;
        std::exception_ptr error;
        Clock::duration openTime{};
        bool Answered() const { return state == State::kDone || state == State::kFailed; }
    };
    struct SoonerInWalk {
        bool operator()(const Job* a, const Job* b) const {
            return a->order != b->order ? a->order < b->order : a->folder < b->folder;
        }
    };
    struct CallTask {
        std::function<void(SearchPlatform&)> call;
        bool done = false;
        std::exception_ptr error;
    };

    Shared(SearchPlatform& searchPlatform, bool readAheadAtStart)
        : platform(searchPlatform), readAhead(readAheadAtStart) {}

    SearchPlatform& platform;
    std::mutex mutex;
    std::condition_variable workArrived;
    std::condition_variable workDone;
    std::atomic<bool> stopping{false};
    // Everything below is used with the lock held.
    bool readAhead;
    std::vector<bool> busy;  // by thread number: in a call
    std::deque<std::shared_ptr<CallTask>> calls;
    std::unordered_map<std::u16string, std::unique_ptr<Job>> jobs;
    std::set<Job*, SoonerInWalk> queue;  // asked for and not started, soonest first
    std::set<Job*, SoonerInWalk> ahead;  // every job, soonest first
    WalkOrder walkAt;                    // the folder the walk took last
    const Job* waitedFor = nullptr;      // the folder the walk waits for, if it waits
    bool waitedForAlone = false;         // and it was not read ahead: no batch comes with it
    std::size_t jobLimit = kFewestFoldersAhead;
    std::size_t heldEntries = 0;
    std::size_t heldBytes = 0;
    ReadAheadFigures figures;
    std::vector<Clock::duration> openTimes;

    bool HasWork() const { return !calls.empty() || NextJob() != nullptr; }
    // The soonest folder asked for, while the bound on what is held leaves room; past it,
    // only one the walk waits for, which the bound must not keep from it.
    Job* NextJob() const {
        for (Job* job : queue)
            if (heldEntries < kHeldEntryLimit || job->wanted) return job;
        return nullptr;
    }
    // Whether the walk, waiting for a folder, should be woken now. Not for each folder
    // read: under Wine each wake-up is a round trip to its server for both threads, and
    // the reader's own directory calls queue behind them. So once the walk's folder is
    // there, it is woken when a batch is ready, when there is nothing more to read, or
    // at the end of its slice.
    bool WalkShouldWake() const;
    Job* AskFor(std::u16string folder, WalkOrder order, bool wanted);
    void AskForSubfolders(const Job& job);
    void Forget(Job* job);
    void ForgetPassed();
    void DropAllButRunning();
    // Without the lock: the job is the thread's while it is running.
    Job::State Read(Job& job);
};

bool FolderReadAhead::Shared::WalkShouldWake() const {
    if (!waitedFor || !waitedFor->Answered()) return false;
    if (waitedForAlone || waitedFor->state == Job::State::kFailed || NextJob() == nullptr) return true;
    std::size_t answered = 0;
    for (const Job* job : ahead)
        if (job->state == Job::State::kDone && ++answered >= kFoldersWokenFor) return true;
    return false;
}

// A folder to read, unless it is asked for already, the walk has passed it, or the bound
// is reached and it comes after every folder waiting to be read. A folder the walk waits
// for is always taken.
FolderReadAhead::Shared::Job* FolderReadAhead::Shared::AskFor(std::u16string folder, WalkOrder order, bool wanted) {
    if (auto found = jobs.find(folder); found != jobs.end()) {
        found->second->wanted = found->second->wanted || wanted;
        return found->second.get();
    }
    if (!wanted && order <= walkAt) return nullptr;
    auto job = std::make_unique<Job>();
    job->folder = std::move(folder);
    job->order = std::move(order);
    job->wanted = wanted;
    if (jobs.size() >= jobLimit) {
        Job* last = queue.empty() ? nullptr : *queue.rbegin();
        if (!wanted && (!last || !SoonerInWalk{}(job.get(), last))) return nullptr;
        if (last && !last->wanted) Forget(last);
    }
    Job* asked = job.get();
    jobs.emplace(asked->folder, std::move(job));
    queue.insert(asked);
    ahead.insert(asked);
    return asked;
}

// Each subfolder numbered as the walk numbers it. Linked folders are numbered but not
// read ahead: the walk may decline to enter one, and a link loop must not lead the
// threads round it.
void FolderReadAhead::Shared::AskForSubfolders(const Job& job) {
    std::uint32_t number = 0;
    for (const DirectoryEntry& entry : job.entries) {
        if (!IsSubfolderEntry(entry)) continue;
        if ((entry.attributes & file_attribute::kReparsePoint) == 0) {
            WalkOrder order = job.order;
            order.push_back(number);
            AskFor(job.folder + entry.name + u'\\', std::move(order), false);
        }
        ++number;
    }
}

void FolderReadAhead::Shared::Forget(Job* job) {
    queue.erase(job);
    ahead.erase(job);
    if (job->state == Job::State::kDone) {
        heldEntries -= job->entries.size();
        heldBytes -= job->bytes;
    }
    jobs.erase(job->folder);
}

// Folders before the walk's place that it did not take (their folder changed between two
// readings): nothing will take them now.
void FolderReadAhead::Shared::ForgetPassed() {
    while (!ahead.empty() && (*ahead.begin())->order <= walkAt && (*ahead.begin())->state != Job::State::kRunning &&
           !(*ahead.begin())->wanted)
        Forget(*ahead.begin());
}

void FolderReadAhead::Shared::DropAllButRunning() {
    calls.clear();
    queue.clear();
    ahead.clear();
    for (auto it = jobs.begin(); it != jobs.end();)
        it = it->second->state == Job::State::kRunning ? std::next(it) : jobs.erase(it);
    heldEntries = 0;
    heldBytes = 0;
}

FolderReadAhead::Shared::Job::State FolderReadAhead::Shared::Read(Job& job) {
    try {
        Clock::time_point start = Clock::now();
        std::unique_ptr<DirectoryScan> scan = platform.Scan(job.folder, ScanPattern::kAllEntries);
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

void FolderReadAhead::Work(std::shared_ptr<Shared> shared, std::size_t number) {
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.workArrived.wait(lock, [&s] { return s.stopping || s.HasWork(); });
        if (s.stopping) return;
        s.busy[number] = true;
        const bool call = !s.calls.empty();
        if (call) {
            std::shared_ptr<Shared::CallTask> task = std::move(s.calls.front());
            s.calls.pop_front();
            lock.unlock();
            try {
                task->call(s.platform);
            } catch (...) {
                task->error = std::current_exception();
            }
            lock.lock();
            task->done = true;
        } else {
            Shared::Job* job = s.NextJob();
            s.queue.erase(job);
            job->state = Shared::Job::State::kRunning;
            lock.unlock();
            Shared::Job::State outcome = s.Read(*job);
            lock.lock();
            job->state = outcome;
            if (s.stopping) {
                s.jobs.erase(job->folder);  // read for a search that has ended
            } else {
                if (outcome == Shared::Job::State::kDone) {
                    s.heldEntries += job->entries.size();
                    s.heldBytes += job->bytes;
                    s.figures.peakEntries = std::max(s.figures.peakEntries, s.heldEntries);
                    s.figures.peakBytes = std::max(s.figures.peakBytes, s.heldBytes);
                    if (s.openTimes.size() < kOpenTimesKept) s.openTimes.push_back(job->openTime);
                    if (s.readAhead) s.AskForSubfolders(*job);
                }
                s.ForgetPassed();
            }
        }
        s.busy[number] = false;
        // Left in this call when the search ended, and counted then: nothing more is ours.
        if (s.stopping) {
            --leftInCalls;
            return;
        }
        if (call || s.WalkShouldWake()) s.workDone.notify_all();
        s.workArrived.notify_all();
    }
}

FolderReadAhead::FolderReadAhead(SearchPlatform& platform, const FolderWorkList& workList, int threads,
                                 bool readAhead)
    : workList_(workList), shared_(std::make_shared<Shared>(platform, readAhead)), wanted_(std::max(threads, 1)) {
    StartWanted();
}

FolderReadAhead::~FolderReadAhead() {
    std::vector<bool> busy;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->DropAllButRunning();
        busy = shared_->busy;
        leftInCalls += static_cast<int>(std::count(busy.begin(), busy.end(), true));
    }
    shared_->workArrived.notify_all();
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
            std::lock_guard lock(shared_->mutex);
            number = shared_->busy.size();
            shared_->busy.push_back(false);
            shared_->jobLimit = std::max((number + 1) * kFoldersPerThread, kFewestFoldersAhead);
        }
        try {
            threads_.emplace_back(&FolderReadAhead::Work, shared_, number);
        } catch (...) {
            // The system refuses another thread: the search goes on with those it has.
            std::lock_guard lock(shared_->mutex);
            shared_->busy.pop_back();
            shared_->jobLimit = std::max(number * kFoldersPerThread, kFewestFoldersAhead);
            if (number > 0) wanted_ = static_cast<int>(number);
            return;
        }
    }
}

void FolderReadAhead::Grow(int threads) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->readAhead = true;
    }
    wanted_ = std::max(wanted_, threads);
    StartWanted();
}

int FolderReadAhead::Threads() const { return static_cast<int>(threads_.size()); }

int FolderReadAhead::LeftInCalls() { return leftInCalls; }

void FolderReadAhead::Plan(FolderWorkList::Node visiting) {
    struct Folder {
        std::u16string path;
        Shared::WalkOrder order;
    };
    std::size_t room = 0;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->readAhead) return;
        // Asked for in batches: a thread woken for each folder the walk takes would cost
        // the window's thread a call to the system for each, under Wine one to its server.
        if (shared_->jobs.size() + shared_->jobLimit / 4 > shared_->jobLimit) return;
        room = shared_->jobLimit - shared_->jobs.size();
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
        std::lock_guard lock(shared_->mutex);
        for (auto& [asked, folder] : unplanned)
            if (shared_->AskFor(std::move(folder.path), std::move(folder.order), false)) planned_.insert(asked);
    }
    shared_->workArrived.notify_all();
}

bool FolderReadAhead::WaitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& answered,
                              const ReaderWait& wait) {
    for (bool first = true; !answered(); first = false) {
        if (shared_->workDone.wait_for(lock, wait.slice, answered)) return true;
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
    using State = Shared::Job::State;
    Shared::WalkOrder order = workList_.SiblingNumbers(node);
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    const bool readAhead = s.jobs.count(folder) != 0;
    Shared::Job* job = s.AskFor(folder, order, true);
    if (readAhead && !job->Answered()) ++s.figures.waits;
    if (job->state == State::kQueued) s.workArrived.notify_all();
    // The readers wake the walk as WalkShouldWake says; `alone`: no batch comes with it.
    const auto waitForJob = [&](bool alone) {
        s.waitedFor = job;
        s.waitedForAlone = alone;
        const bool answered = WaitFor(lock, [job] { return job->Answered(); }, wait);
        s.waitedFor = nullptr;
        return answered;
    };
    if (!waitForJob(!readAhead)) return std::nullopt;
    // A read that failed (a server dropping a connection) is made once more.
    if (job->state == State::kFailed && !job->retried) {
        job->retried = true;
        job->state = State::kQueued;
        job->error = nullptr;
        s.queue.insert(job);
        s.workArrived.notify_all();
        if (!waitForJob(true)) return std::nullopt;
    }

    const bool heldFull = s.heldEntries >= kHeldEntryLimit;
    std::vector<DirectoryEntry> entries;
    std::exception_ptr error = job->error;
    if (job->state == State::kDone) {
        if (readAhead) ++s.figures.foldersReadAhead;
        s.heldEntries -= job->entries.size();
        s.heldBytes -= job->bytes;
        job->bytes = 0;
        entries = std::move(job->entries);
        job->entries = {};
    }
    s.Forget(job);
    s.walkAt = std::max(s.walkAt, std::move(order));
    s.ForgetPassed();
    // Room for more, when the bound on what is held kept folders asked for from being read.
    const bool heldBack = heldFull && !s.queue.empty();
    lock.unlock();
    if (heldBack) s.workArrived.notify_all();
    if (error) std::rethrow_exception(error);
    return entries;
}

bool FolderReadAhead::RunCall(std::function<void(SearchPlatform&)> call, const ReaderWait& wait) {
    auto task = std::make_shared<Shared::CallTask>();
    task->call = std::move(call);
    std::unique_lock lock(shared_->mutex);
    shared_->calls.push_back(task);
    shared_->workArrived.notify_all();
    if (!WaitFor(lock, [&task] { return task->done; }, wait)) {
        auto queued = std::find(shared_->calls.begin(), shared_->calls.end(), task);
        if (queued != shared_->calls.end()) shared_->calls.erase(queued);
        return false;
    }
    lock.unlock();
    if (task->error) std::rethrow_exception(task->error);
    return true;
}

std::vector<FolderReadAhead::Clock::duration> FolderReadAhead::OpenTimes() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->openTimes;
}

ReadAheadFigures FolderReadAhead::Figures() const {
    std::lock_guard lock(shared_->mutex);
    ReadAheadFigures figures = shared_->figures;
    figures.inFlight = shared_->readAhead ? Threads() : 0;
    return figures;
}
