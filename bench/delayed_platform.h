#pragma once
// A search platform whose directory searches wait as they would on a file server: every
// call goes to another platform, and each directory search pays a round trip when it
// opens, one for each further batch of entries and one when it closes. The waits are
// real sleeps, so that several threads waiting at once overlap as requests to a server do.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "search/search_ports.h"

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

class DelayedPlatform final : public SearchPlatform {
public:
    DelayedPlatform(SearchPlatform& inner, std::chrono::microseconds roundTrip) : inner_(inner), roundTrip_(roundTrip) {}

    // Waits one round trip, as exactly as the system allows, and counts it.
    void RoundTrip();
    std::uint64_t RoundTrips() const { return roundTrips_; }
    // The time really waited over all round trips, to compare with the delay asked for.
    std::chrono::microseconds Waited() const { return std::chrono::microseconds(waitedMicroseconds_.load()); }

    std::string ToText(std::u16string_view name, bool& exact) override { return inner_.ToText(name, exact); }
    bool IsFolder(const std::u16string& path) override { return inner_.IsFolder(path); }
    // The delays stand for a file server's round trips, wherever the tree really lies.
    bool OnNetworkDrive(const std::u16string&) override { return true; }
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override {
        return inner_.IdentityOf(folder);
    }
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;
    LocalStamp ToLocalStamp(std::uint64_t lastWriteTime) override { return inner_.ToLocalStamp(lastWriteTime); }
    DateTimeSeparators Separators() override { return inner_.Separators(); }
    bool EscHeldDown() override { return inner_.EscHeldDown(); }
    void PassMessages() override { inner_.PassMessages(); }

private:
    SearchPlatform& inner_;
    std::chrono::microseconds roundTrip_;
    std::atomic<std::uint64_t> roundTrips_{0};
    std::atomic<std::int64_t> waitedMicroseconds_{0};
};
