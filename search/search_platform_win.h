#pragma once
// The search's view of the real system: for the reader threads the directory search, the
// folder test and a folder's identity; for the search's thread the code page 932 names,
// full paths, local time stamps and the regional separators.

#include <windows.h>

#include <atomic>

#include "search/search_ports.h"

// It keeps nothing, so the reader threads may share one object and call it at once.
class WindowsReaderFileSystem final : public ReaderFileSystem {
public:
    bool IsFolder(const std::u16string& path) override;
    bool OnNetworkDrive(const std::u16string& folder) override;
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override;
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;
};

// Reads the user's regional date and time separators when made.
class WindowsSearchThreadSystem final : public SearchThreadSystem {
public:
    WindowsSearchThreadSystem();

    std::string ToText(std::u16string_view name, bool& exact) override;
    std::u16string FullPath(const std::u16string& path) override;
    std::optional<LocalStamp> ToLocalStamp(std::uint64_t lastWriteTime) override;
    DateTimeSeparators Separators() override { return separators_.load(std::memory_order_relaxed); }

    // Reads the date and time separators again, after the user changed the regional
    // settings: on the window's thread, while a search may read them on its own.
    void RefreshSeparators();

private:
    std::atomic<DateTimeSeparators> separators_;
};
