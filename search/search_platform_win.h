#pragma once
// The search's view of the real system: directory search, folder test, time stamps and
// the regional separators.

#include <windows.h>

#include <atomic>

#include "search/search_ports.h"

// Its file-system calls use no member, so one object serves the reader threads, which
// share it, and the search's thread.
class WindowsSearchPlatform final : public SearchPlatform {
public:
    WindowsSearchPlatform();

    std::string ToText(std::u16string_view name, bool& exact) override;
    std::u16string FullPath(const std::u16string& path) override;
    bool IsFolder(const std::u16string& path) override;
    bool OnNetworkDrive(const std::u16string& folder) override;
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override;
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;
    std::optional<LocalStamp> ToLocalStamp(std::uint64_t lastWriteTime) override;
    DateTimeSeparators Separators() override { return separators_.load(std::memory_order_relaxed); }

    // Reads the date and time separators again, after the user changed the regional
    // settings: on the window's thread, while a search may read them on its own.
    void RefreshSeparators();

private:
    std::atomic<DateTimeSeparators> separators_;
};

// Reads the user's regional date and time separators.
DateTimeSeparators ReadRegionalSeparators();
