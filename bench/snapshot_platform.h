#pragma once
// A search platform that lists each folder from the system once and from memory after.
// Under Wine a directory search costs the process about a millisecond of its own work,
// under one lock for the whole process, so threads that list folders take turns; a
// Windows client of a file server spends little of its own while it waits on the network.
// Listed from memory, a delayed search costs its round trips alone, as it would there.

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "search/search_ports.h"

class SnapshotPlatform final : public SearchPlatform {
public:
    explicit SnapshotPlatform(SearchPlatform& inner) : inner_(inner) {}

    std::string ToText(std::u16string_view name, bool& exact) override { return inner_.ToText(name, exact); }
    bool IsFolder(const std::u16string& path) override { return inner_.IsFolder(path); }
    bool OnNetworkDrive(const std::u16string& folder) override { return inner_.OnNetworkDrive(folder); }
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override {
        return inner_.IdentityOf(folder);
    }
    // Safe from several threads at once, as the port asks.
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;
    LocalStamp ToLocalStamp(std::uint64_t lastWriteTime) override { return inner_.ToLocalStamp(lastWriteTime); }
    DateTimeSeparators Separators() override { return inner_.Separators(); }
    bool EscHeldDown() override { return inner_.EscHeldDown(); }
    void PassMessages() override { inner_.PassMessages(); }

private:
    using Entries = std::shared_ptr<const std::vector<DirectoryEntry>>;

    SearchPlatform& inner_;
    std::mutex mutex_;
    std::map<std::pair<std::u16string, ScanPattern>, Entries> listed_;
};
