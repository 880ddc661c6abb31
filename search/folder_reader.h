#pragma once
// Where the walk of one folder tree gets each folder's entries: from its own directory
// search, or from the read-ahead once the folders have shown that their searches wait
// on round trips (a file server) rather than on the local disk.

#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "search/folder_work_list.h"
#include "search/read_ahead.h"
#include "search/search_ports.h"

// How many folders a search reads ahead.
struct ReadAheadChoice {
    static constexpr int kAutomatic = -1;
    static constexpr int kMostInFlight = 16;
    // kAutomatic: none until directory searches prove slow, then kMostInFlight; 0: never;
    // 1 to kMostInFlight: that many from the start.
    int inFlight = kAutomatic;
};

class FolderReader {
public:
    using Clock = std::chrono::steady_clock;
    // A directory search that takes this long to open waits on a server, not on a disk.
    static constexpr Clock::duration kSlowOpen = std::chrono::milliseconds(1);
    // The automatic choice looks at this many of the walk's own searches, the middle one.
    static constexpr std::size_t kOpensMeasured = 8;

    FolderReader(SearchPlatform& platform, const FolderWorkList& workList, ReadAheadChoice choice);

    // The entries of the folder at `node` (its path `folder`): read ahead, or searched now.
    // `stopWaiting` is the walk's poll, called while a folder read ahead is still arriving;
    // when it returns true the scan is empty.
    std::unique_ptr<DirectoryScan> Open(FolderWorkList::Node node, const std::u16string& folder,
                                        const std::function<bool()>& stopWaiting);
    // The folder at `node` has its subfolders in the work list: what comes next can be asked for.
    void SubfoldersAdded(FolderWorkList::Node node);

    ReadAheadFigures Figures() const;

private:
    void NoteOpen(Clock::duration open);

    SearchPlatform& platform_;
    const FolderWorkList& workList_;
    ReadAheadChoice choice_;
    std::array<Clock::duration, kOpensMeasured> recentOpens_{};
    std::size_t opens_ = 0;
    std::unique_ptr<FolderReadAhead> readAhead_;
};
