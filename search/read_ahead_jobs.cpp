#include "search/read_ahead_jobs.h"

#include <algorithm>
#include <iterator>

ReadAheadJobs::Job* ReadAheadJobs::AskFor(std::u16string folder, WalkOrder order, bool wanted) {
    if (auto found = jobs_.find(folder); found != jobs_.end()) {
        found->second->wanted = found->second->wanted || wanted;
        return found->second.get();
    }
    if (!wanted && order <= walkAt_) return nullptr;
    auto job = std::make_unique<Job>();
    job->folder = std::move(folder);
    job->order = std::move(order);
    job->wanted = wanted;
    if (jobs_.size() >= limit_) {
        Job* last = queue_.empty() ? nullptr : *queue_.rbegin();
        if (!wanted && (!last || !SoonerInWalk{}(job.get(), last))) return nullptr;
        if (last && !last->wanted) Forget(last);
    }
    Job* asked = job.get();
    jobs_.emplace(asked->folder, std::move(job));
    queue_.insert(asked);
    ahead_.insert(asked);
    return asked;
}

// Each subfolder numbered as the walk numbers it. Linked folders are numbered but not
// read ahead: the walk may decline to enter one, and a link loop must not lead the
// threads round it.
void ReadAheadJobs::AskForSubfolders(const Job& job) {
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

ReadAheadJobs::Job* ReadAheadJobs::Next() const {
    for (Job* job : queue_)
        if (heldEntries_ < kHeldEntryLimit || job->wanted) return job;
    return nullptr;
}

void ReadAheadJobs::Start(Job& job) {
    queue_.erase(&job);
    job.state = Job::State::kRunning;
}

void ReadAheadJobs::Finish(Job& job, Job::State outcome, bool subfolders) {
    job.state = outcome;
    if (outcome == Job::State::kDone) {
        heldEntries_ += job.entries.size();
        heldBytes_ += job.bytes;
        peakEntries_ = std::max(peakEntries_, heldEntries_);
        peakBytes_ = std::max(peakBytes_, heldBytes_);
        if (subfolders) AskForSubfolders(job);
    }
    ForgetPassed();
}

void ReadAheadJobs::Retry(Job& job) {
    job.retried = true;
    job.state = Job::State::kQueued;
    job.error = nullptr;
    queue_.insert(&job);
}

std::vector<DirectoryEntry> ReadAheadJobs::Take(Job& job, WalkOrder place) {
    std::vector<DirectoryEntry> entries;
    if (job.state == Job::State::kDone) {
        heldEntries_ -= job.entries.size();
        heldBytes_ -= job.bytes;
        job.bytes = 0;
        entries = std::move(job.entries);
        job.entries = {};
    }
    Forget(&job);
    walkAt_ = std::max(walkAt_, std::move(place));
    ForgetPassed();
    return entries;
}

// Not for each folder read: under Wine each wake-up is a round trip to its server for
// both threads, and the reader's own directory calls queue behind them. So once the walk's
// folder is there, it is woken when a batch is ready, when there is nothing more to read,
// or at the end of its slice.
bool ReadAheadJobs::WalkShouldWake() const {
    if (!waitedFor_ || !waitedFor_->Answered()) return false;
    if (waitedForAlone_ || waitedFor_->state == Job::State::kFailed || Next() == nullptr) return true;
    std::size_t answered = 0;
    for (const Job* job : ahead_)
        if (job->state == Job::State::kDone && ++answered >= kFoldersWokenFor) return true;
    return false;
}

void ReadAheadJobs::DropAllButRunning() {
    queue_.clear();
    ahead_.clear();
    for (auto it = jobs_.begin(); it != jobs_.end();)
        it = it->second->state == Job::State::kRunning ? std::next(it) : jobs_.erase(it);
    heldEntries_ = 0;
    heldBytes_ = 0;
}

void ReadAheadJobs::Forget(Job* job) {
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
void ReadAheadJobs::ForgetPassed() {
    while (!ahead_.empty()) {
        Job* soonest = *ahead_.begin();
        if (soonest->order > walkAt_ || soonest->state == Job::State::kRunning || soonest->wanted) return;
        Forget(soonest);
    }
}
