#pragma once
// Finds a search's reader threads by the calls they make: every file-system call of a
// search comes from one of them, never from the search's thread or the window's. The
// file system below notes each thread at its first call in a search and keeps a clock of it.

#include <atomic>
#include <memory>
#include <set>

#include "probes/forwarding_file_system.h"
#include "probes/thread_cpu.h"

class ReaderThreads {
public:
    // A new search: the threads noted so far are forgotten, and those noted from now on
    // count their time from `since` (FILETIME ticks).
    void Restart(ULONGLONG since);
    // On a reader thread, at each of its calls: cheap after its first in a search.
    void Note();
    // Reads the threads' clocks: now and then while they run (see SampledClocks).
    void Sample() { clocks_.Sample(); }

    std::size_t Count() const { return clocks_.Count(0); }
    std::set<DWORD> Ids() const { return clocks_.Ids(0); }
    double CpuSeconds() const { return clocks_.Spent(0); }

private:
    std::atomic<unsigned> generation_{0};
    std::atomic<ULONGLONG> since_{0};
    SampledClocks clocks_;
};

// Forwards every call to `inner` and notes the threads that make the file-system calls.
class ReaderNotingFileSystem final : public ForwardingFileSystem {
public:
    ReaderNotingFileSystem(std::shared_ptr<ReaderFileSystem> inner, std::shared_ptr<ReaderThreads> readers)
        : ForwardingFileSystem(*inner), owned_(std::move(inner)), readers_(std::move(readers)) {}

    bool IsFolder(const std::u16string& path) override {
        readers_->Note();
        return inner_.IsFolder(path);
    }
    bool OnNetworkDrive(const std::u16string& folder) override {
        readers_->Note();
        return inner_.OnNetworkDrive(folder);
    }
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override {
        readers_->Note();
        return inner_.IdentityOf(folder);
    }
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override {
        readers_->Note();
        return inner_.Scan(folder, pattern);
    }

private:
    std::shared_ptr<ReaderFileSystem> owned_;
    std::shared_ptr<ReaderThreads> readers_;
};
