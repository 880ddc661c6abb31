#pragma once
// A new file written under a temporary name and then moved over the file it stands in
// for. Until it is moved it is deleted again on every way out, so a failed save leaves
// nothing behind, and the file it was to replace stays as it was.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/handles_win.h"

class TemporaryFile {
public:
    // What becomes of a file that already has the temporary name.
    enum class Existing {
        kTakeOver,  // a file of the program's own that an earlier run left: emptied and used
        kKeep,      // possibly someone else's: nothing is created, and Error() says so
    };

    // Creates the file at `path`. It is opened without sharing, so a file that another copy
    // of the program is writing at the same moment is never taken from it: that one is
    // waited for a short while, and when it is held on, nothing is created.
    explicit TemporaryFile(std::wstring path, Existing existing = Existing::kTakeOver);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Created() const { return !path_.empty(); }
    // Appends the bytes; false when any of them could not be written.
    bool Write(std::string_view bytes);
    // Puts what was written on the disk; false when the system could not.
    bool Flush();
    bool WriteAndFlush(std::string_view bytes) { return Write(bytes) && Flush(); }
    // Closes the file and moves it over `target`, replacing it in one step; on success the
    // file is no longer temporary and stays where it went.
    bool MoveOver(const std::wstring& target);

    // The system's error code of the step that failed last; 0 while none has.
    DWORD Error() const { return error_; }

private:
    bool Failed();

    KernelHandle file_;
    std::wstring path_;  // empty when there is nothing of ours to delete
    DWORD error_ = 0;
};
