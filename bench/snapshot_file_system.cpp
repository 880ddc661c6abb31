/*
 * Serves directory scans from lists kept in memory, one per folder and pattern. Scan reads a list
 * it lacks whole from the inner scan and stores it under the mutex. It then hands out a
 * SnapshotScan that steps through that shared, unchanging list, so scans of one list never disturb
 * each other.
 */
#include "bench/snapshot_file_system.h"

namespace {

class SnapshotScan final : public DirectoryScan {
public:
    explicit SnapshotScan(std::shared_ptr<const std::vector<DirectoryEntry>> entries) : entries_(std::move(entries)) {}
    bool Next(DirectoryEntry& entry) override {
        if (next_ >= entries_->size()) return false;
        entry = (*entries_)[next_++];  // a copy, as a directory search makes one
        return true;
    }

private:
    std::shared_ptr<const std::vector<DirectoryEntry>> entries_;
    std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<DirectoryScan> SnapshotFileSystem::Scan(const std::u16string& folder, ScanPattern pattern) {
    auto key = std::make_pair(folder, pattern);
    Entries entries;
    {
        std::lock_guard lock(mutex_);
        auto found = listed_.find(key);
        if (found != listed_.end()) entries = found->second;
    }
    // The lock is not held while listing, so two threads that miss together both list; emplace
    // keeps whichever was stored first.
    if (!entries) {
        auto read = std::make_shared<std::vector<DirectoryEntry>>();
        std::unique_ptr<DirectoryScan> scan = inner_.Scan(folder, pattern);
        for (DirectoryEntry entry; scan->Next(entry);) read->push_back(entry);
        entries = read;
        std::lock_guard lock(mutex_);
        listed_.emplace(std::move(key), entries);
    }
    return std::make_unique<SnapshotScan>(std::move(entries));
}
