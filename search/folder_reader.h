#pragma once
// Where the walk of one folder tree gets each folder's entries: from its own directory
// search, or, for a tree on a file server, from the read-ahead.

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
    // kAutomatic: none on a local drive; on a network drive, as many as the time of the
    // first directory searches calls for. 0: never. 1 to kMostInFlight: that many from the start.
    int inFlight = kAutomatic;
};

class FolderReader {
public:
    using Clock = std::chrono::steady_clock;
    // The automatic choice looks at this many of the walk's own searches, the middle one.
    static constexpr std::size_t kOpensMeasured = 8;
    // About what the walk spends on a folder of its own: while one directory search waits
    // on the server for this long, the walk gets through this many others.
    static constexpr Clock::duration kWalkTimePerFolder = std::chrono::microseconds(100);
    static constexpr int kFewestInFlight = 2;

    // `onNetwork`: the tree lies on a file server. Not so, the automatic choice reads
    // nothing ahead: a local disk gains little from it, and under Wine, which reads
    // directories under one lock for the whole process, threads only slow the walk.
    FolderReader(SearchPlatform& platform, const FolderWorkList& workList, ReadAheadChoice choice, bool onNetwork);

    // The entries of the folder at `node` (its path `folder`): read ahead, or searched now.
    // `stopWaiting` is the walk's poll, called while a folder read ahead is still arriving;
    // when it returns true the scan is empty.
    std::unique_ptr<DirectoryScan> Open(FolderWorkList::Node node, const std::u16string& folder,
                                        const std::function<bool()>& stopWaiting);
    // The folder at `node` has its subfolders in the work list: what comes next can be asked for.
    void SubfoldersAdded(FolderWorkList::Node node);

    ReadAheadFigures Figures() const;

private:
    // Whether the automatic choice still waits for the times of the walk's own searches.
    bool Measuring() const;
    void NoteOpen(Clock::duration open);

    SearchPlatform& platform_;
    const FolderWorkList& workList_;
    ReadAheadChoice choice_;
    bool onNetwork_;
    std::array<Clock::duration, kOpensMeasured> recentOpens_{};
    std::size_t opens_ = 0;
    std::unique_ptr<FolderReadAhead> readAhead_;
};
