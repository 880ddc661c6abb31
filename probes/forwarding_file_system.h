#pragma once
// A search platform that hands every call to another one: the base of the benchmark's
// platforms, which each change one thing about the directory search.

#include <memory>

#include "search/search_ports.h"

class ForwardingPlatform : public SearchPlatform {
public:
    explicit ForwardingPlatform(SearchPlatform& inner) : inner_(inner) {}

    std::string ToText(std::u16string_view name, bool& exact) override { return inner_.ToText(name, exact); }
    std::u16string FullPath(const std::u16string& path) override { return inner_.FullPath(path); }
    bool IsFolder(const std::u16string& path) override { return inner_.IsFolder(path); }
    bool OnNetworkDrive(const std::u16string& folder) override { return inner_.OnNetworkDrive(folder); }
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override {
        return inner_.IdentityOf(folder);
    }
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override {
        return inner_.Scan(folder, pattern);
    }
    std::optional<LocalStamp> ToLocalStamp(std::uint64_t lastWriteTime) override {
        return inner_.ToLocalStamp(lastWriteTime);
    }
    DateTimeSeparators Separators() override { return inner_.Separators(); }

protected:
    SearchPlatform& inner_;
};

// `platform` as a search's reader threads share it, left to its caller: for one that lives
// until no reader thread is in a call of it, as those that wait for them when they go.
inline std::shared_ptr<SearchPlatform> Borrowed(SearchPlatform& platform) {
    return {std::shared_ptr<SearchPlatform>(), &platform};
}
