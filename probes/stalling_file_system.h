#pragma once
// A file system with one folder that stops answering, as a file server that went away
// does: its directory search waits until released, or until the stall has passed, and
// every other call goes to another file system.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "probes/forwarding_file_system.h"

class StallingFileSystem final : public ForwardingFileSystem {
public:
    // `folder` as the walk names it, with its final separator.
    StallingFileSystem(ReaderFileSystem& inner, std::u16string folder, std::chrono::milliseconds stall)
        : ForwardingFileSystem(inner), folder_(std::move(folder)), stall_(stall) {}
    // Releases the stalled search and waits until no reader thread is left in a call:
    // one may still be inside this object.
    ~StallingFileSystem() override;

    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;
    // Lets a stalled search go on, and every later one through at once.
    void Release();
    // Whether a directory search of the folder is waiting now.
    bool Stalled() const;

private:
    std::u16string folder_;
    std::chrono::milliseconds stall_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    int stalled_ = 0;
};
