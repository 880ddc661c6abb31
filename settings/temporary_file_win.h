#pragma once
// A new file written under a temporary name and then moved over the file it stands in
// for. Until it is moved it is deleted again on every way out, so a failed save leaves
// nothing behind.

#include <string>
#include <string_view>

#include "base/handles_win.h"

class TemporaryFile {
public:
    // Creates the file at `path`, emptying one that an earlier run left there. It is opened
    // without sharing, so a file that another copy of the program is writing at the same
    // moment is never taken from it: that one is waited for a short while, and when it is
    // held on, nothing is created.
    explicit TemporaryFile(std::wstring path);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Created() const { return !path_.empty(); }
    // Writes all the bytes and flushes them to the disk; false when any of it fails.
    bool WriteAndFlush(std::string_view bytes);
    // Closes the file and moves it over `target`, replacing it in one step; on success the
    // file is no longer temporary and stays where it went.
    bool MoveOver(const std::wstring& target);

private:
    KernelHandle file_;
    std::wstring path_;  // empty when there is nothing of ours to delete
};
