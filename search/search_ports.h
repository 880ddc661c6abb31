#pragma once
// What a search run needs of the window and of the system, so that it runs against the
// real window and file system in the program and against scripted ones in tests. One port
// for each thread that calls it: the reader threads make the file-system calls, the
// search's own thread the rest; the window's thread only shows what the search hands it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "results/result_line.h"

namespace file_attribute {
inline constexpr std::uint32_t kReadOnly = 0x01;
inline constexpr std::uint32_t kHidden = 0x02;
inline constexpr std::uint32_t kSystem = 0x04;
inline constexpr std::uint32_t kVolumeLabel = 0x08;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kReparsePoint = 0x400;  // a junction or a symbolic link, among others
}  // namespace file_attribute

struct DirectoryEntry {
    std::u16string name;             // the entry's own (long) name
    std::uint32_t attributes = 0;    // file_attribute bits
    std::uint64_t lastWriteTime = 0; // UTC, in 100 ns units since 1601
};

// An entry the walk takes as a subfolder: a folder, neither hidden nor system, and not
// "." or "..". The walk and its read-ahead number subfolders by this one rule.
inline bool IsSubfolderEntry(const DirectoryEntry& entry) {
    using namespace file_attribute;
    return (entry.attributes & kDirectory) != 0 && (entry.attributes & (kHidden | kSystem | kVolumeLabel)) == 0 &&
           entry.name != u"." && entry.name != u"..";
}

// One directory search under way; releases what it holds when destroyed.
class DirectoryScan {
public:
    virtual ~DirectoryScan() = default;
    // The next entry, or false when none is left or the system reports an error.
    virtual bool Next(DirectoryEntry& entry) = 0;
};

// Which directory a path leads to, whatever links it passes through.
struct FolderIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The drawing files' extension, ASCII: every text form of it is spelled alike.
inline constexpr std::u16string_view kDrawingExtension = u".jww";

// True when the name itself ends in ".jww" in any letter case; the system's pattern also
// matches longer extensions through their short 8.3 names.
inline bool HasDrawingExtension(std::u16string_view name) {
    if (name.size() < kDrawingExtension.size()) return false;
    std::u16string_view tail = name.substr(name.size() - kDrawingExtension.size());
    for (std::size_t i = 0; i < kDrawingExtension.size(); ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
        if (c != kDrawingExtension[i]) return false;
    }
    return true;
}

enum class ScanPattern {
    kAllEntries,    // "*.*"
    kDrawingFiles,  // "*" and kDrawingExtension
};

// What the reader threads ask of the file system: every call of a search that touches a
// file. The calls come from reader threads, several at once, and one may still be running
// long after its search ended (a server that stopped answering): the threads share the
// object they call, which must not use anything that may go before it. Only the benchmark's
// comparison without reader threads makes them on the search's own thread.
class ReaderFileSystem {
public:
    virtual ~ReaderFileSystem() = default;
    virtual bool IsFolder(const std::u16string& path) = 0;
    // Whether `folder` lies on another machine (a share or a drive mapped to one), where
    // each directory search waits on round trips to it.
    virtual bool OnNetworkDrive(const std::u16string& folder) = 0;
    // The identity of the directory at `folder`, or nothing when it cannot be opened.
    virtual std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) = 0;
    // The entries of `folder` (which ends in a separator) that match `pattern`; a scan
    // that yields nothing when the folder cannot be listed. Each thread uses its own scan.
    virtual std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) = 0;
};

// What the search's own thread asks of the system: names, paths and times made into the
// lines' text. None of these calls touches a file, so none can hold the search.
class SearchThreadSystem {
public:
    virtual ~SearchThreadSystem() = default;
    // The name in code page 932; `exact` is false when a character had no form there.
    virtual std::string ToText(std::u16string_view name, bool& exact) = 0;
    // The path as a full one, against the current folder at this moment; an extended-length
    // path ("\\?\...") as it is.
    virtual std::u16string FullPath(const std::u16string& path) = 0;
    // The local time of a last-write time; nothing when the system cannot give it as a
    // date with a year of four digits.
    virtual std::optional<LocalStamp> ToLocalStamp(std::uint64_t lastWriteTime) = 0;
    virtual DateTimeSeparators Separators() = 0;
};

enum class StatusPaint {
    kRepaintAtOnce,     // the whole status line is repainted before the call returns
    kPaintPendingArea,  // only what the new text changed is painted before the call returns
};

// The window as the search sees it. Its calls come from the search's thread: what they
// hand over, the window shows on its own thread.
class SearchWindow {
public:
    virtual ~SearchWindow() = default;
    // Whether the search is to end now: Esc in the window, a close, the end of the session.
    // Asked before each entry and folder and in every slice of a wait for a reader: cheap.
    virtual bool StopRequested() = 0;
    virtual void ShowStatus(std::string_view text, StatusPaint paint) = 0;
    // The result list holds `count` lines now.
    virtual void LinesAdded(std::size_t /*count*/) {}
};
