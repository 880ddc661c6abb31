#pragma once
// A file system that lists each folder from the system once and from memory after.
// Under Wine a directory search costs the process about a millisecond of its own work,
// under one lock for the whole process, so threads that list folders take turns; a
// Windows client of a file server spends little of its own while it waits on the network.
// Listed from memory, a delayed search costs its round trips alone, as it would there.

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "probes/forwarding_file_system.h"

class SnapshotFileSystem final : public ForwardingFileSystem {
public:
    explicit SnapshotFileSystem(ReaderFileSystem& inner) : ForwardingFileSystem(inner) {}

    // Safe from several threads at once, as the port asks.
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;

private:
    using Entries = std::shared_ptr<const std::vector<DirectoryEntry>>;

    std::mutex mutex_;
    std::map<std::pair<std::u16string, ScanPattern>, Entries> listed_;
};
