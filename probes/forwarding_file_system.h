#pragma once
// A file system that hands every call to another one: the base of the stand-ins for a
// server, which each change one thing about the calls.

#include <memory>

#include "search/search_ports.h"

class ForwardingFileSystem : public ReaderFileSystem {
public:
    explicit ForwardingFileSystem(ReaderFileSystem& inner) : inner_(inner) {}

    bool IsFolder(const std::u16string& path) override { return inner_.IsFolder(path); }
    bool OnNetworkDrive(const std::u16string& folder) override { return inner_.OnNetworkDrive(folder); }
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override {
        return inner_.IdentityOf(folder);
    }
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override {
        return inner_.Scan(folder, pattern);
    }

protected:
    ReaderFileSystem& inner_;
};

// `files` as a search's reader threads share it, left to its caller: for one that lives
// until no reader thread is in a call of it, as those that wait for them when they go.
inline std::shared_ptr<ReaderFileSystem> Borrowed(ReaderFileSystem& files) {
    return {std::shared_ptr<ReaderFileSystem>(), &files};
}
