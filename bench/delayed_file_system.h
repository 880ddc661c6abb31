#pragma once
// A file system whose directory searches wait as they would on a file server: every
// call goes to another file system, and each directory search pays a round trip when it
// opens, one for each further batch of entries and one when it closes. The waits are
// real sleeps, so that several threads waiting at once overlap as requests to a server do.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "probes/forwarding_file_system.h"

// Asks for the system's finest timer while it lives: by default a sleep of 1 ms lasts a
// whole clock tick (15.6 ms) on Windows.
class FineTimerPeriod {
public:
    FineTimerPeriod();
    ~FineTimerPeriod();
    FineTimerPeriod(const FineTimerPeriod&) = delete;
    FineTimerPeriod& operator=(const FineTimerPeriod&) = delete;

private:
    bool granted_ = false;
};

class DelayedFileSystem final : public ForwardingFileSystem {
public:
    DelayedFileSystem(ReaderFileSystem& inner, std::chrono::microseconds roundTrip)
        : ForwardingFileSystem(inner), roundTrip_(roundTrip) {}

    // Waits one round trip, as exactly as the system allows, and counts it.
    void RoundTrip();
    std::uint64_t RoundTrips() const { return roundTrips_; }
    // The time really waited over all round trips, to compare with the delay asked for.
    std::chrono::microseconds Waited() const { return std::chrono::microseconds(waitedMicroseconds_.load()); }

    // The delays stand for a file server's round trips, wherever the tree really lies.
    bool OnNetworkDrive(const std::u16string&) override { return true; }
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;

private:
    std::chrono::microseconds roundTrip_;
    std::atomic<std::uint64_t> roundTrips_{0};
    std::atomic<std::int64_t> waitedMicroseconds_{0};
};
