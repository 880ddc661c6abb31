#include "bench/delayed_file_system.h"

#include <windows.h>

#include <timeapi.h>

#include "platform/handles_win.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each round trip of a directory search brings one buffer of entries. Windows fetches them
// with FindFirstFileExW(FindExInfoBasic, FIND_FIRST_EX_LARGE_FETCH), that is in 64 KiB
// buffers of FILE_FULL_DIR_INFORMATION records (no short names), and the SMB client asks
// the server for as much as that buffer holds. A record is 68 bytes and the UTF-16 name,
// each starting on an 8-byte boundary: about 600 entries of 20-letter names a batch.
// The last, empty query that only reports "no more files" is not counted: it would add
// one round trip to every folder and make the walk without read-ahead slower still.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kRecordBytes = 68;

std::size_t RecordBytes(const DirectoryEntry& entry) {
    return (kRecordBytes + entry.name.size() * sizeof(char16_t) + 7) & ~std::size_t{7};
}

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// A high-resolution waitable timer waits to a fraction of a millisecond on Windows 10 and
// later; where the system has none, Sleep does, as finely as FineTimerPeriod allows.
void Wait(std::chrono::microseconds delay) {
    KernelHandle timer(
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS));
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(delay.count()) * 10;  // relative, in 100 ns units
    if (timer.Valid() && SetWaitableTimer(timer.Get(), &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer.Get(), INFINITE);
        return;
    }
    Sleep(static_cast<DWORD>((delay.count() + 999) / 1000));
}

// A directory search of the inner file system that waits as one over the network would.
class DelayedScan final : public DirectoryScan {
public:
    DelayedScan(DelayedFileSystem& files, std::unique_ptr<DirectoryScan> inner)
        : files_(files), inner_(std::move(inner)) {}
    ~DelayedScan() override { files_.RoundTrip(); }
    DelayedScan(const DelayedScan&) = delete;
    DelayedScan& operator=(const DelayedScan&) = delete;

    bool Next(DirectoryEntry& entry) override {
        if (!inner_->Next(entry)) return false;
        std::size_t record = RecordBytes(entry);
        if (batchBytes_ + record > kBatchBytes) {
            files_.RoundTrip();  // the batch that came with the open is full: ask for the next
            batchBytes_ = 0;
        }
        batchBytes_ += record;
        return true;
    }

private:
    DelayedFileSystem& files_;
    std::unique_ptr<DirectoryScan> inner_;
    std::size_t batchBytes_ = 0;
};

}  // namespace

FineTimerPeriod::FineTimerPeriod() : granted_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

FineTimerPeriod::~FineTimerPeriod() {
    if (granted_) timeEndPeriod(1);
}

void DelayedFileSystem::RoundTrip() {
    Clock::time_point start = Clock::now();
    Wait(roundTrip_);
    waitedMicroseconds_ += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    ++roundTrips_;
}

std::unique_ptr<DirectoryScan> DelayedFileSystem::Scan(const std::u16string& folder, ScanPattern pattern) {
    RoundTrip();
    return std::make_unique<DelayedScan>(*this, inner_.Scan(folder, pattern));
}
