/*
 * Holds Scan calls for one folder until Release or until the stall time has passed, then hands
 * them to the inner file system; every other folder goes straight through.
 */
#include "probes/stalling_file_system.h"

#include <thread>

#include "search/read_ahead.h"

namespace {

bool SameFolder(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded: "C:\Data" matches "c:\data", but all other characters must match
        // exactly.
        char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? static_cast<char16_t>(a[i] + 0x20) : a[i];
        char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? static_cast<char16_t>(b[i] + 0x20) : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

StallingFileSystem::~StallingFileSystem() {
    // Lets held scans go before waiting, so the wait below cannot last a whole stall.
    Release();
    while (FolderReadAhead::LeftInCalls() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::unique_ptr<DirectoryScan> StallingFileSystem::Scan(const std::u16string& folder, ScanPattern pattern) {
    if (SameFolder(folder, folder_)) {
        std::unique_lock lock(mutex_);
        ++stalled_;
        released_.wait_for(lock, stall_, [this] { return release_; });
        --stalled_;
    }
    // A held call also reaches the inner scan once it is released or timed out.
    return inner_.Scan(folder, pattern);
}

void StallingFileSystem::Release() {
    {
        std::lock_guard lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
}

bool StallingFileSystem::Stalled() const {
    std::lock_guard lock(mutex_);
    return stalled_ > 0;
}
