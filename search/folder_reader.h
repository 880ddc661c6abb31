#pragma once
// Where the walk of one folder tree gets each folder's entries and makes its other
// file-system calls: reader threads, one reading ahead on a local drive, several on a
// file server, where each directory search waits on round trips and the server answers
// many at once.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "search/folder_work_list.h"
#include "search/read_ahead.h"
#include "search/search_ports.h"

// How many threads read folders ahead of the walk.
struct ReadAheadChoice {
    static constexpr int kAutomatic = -1;
    // No reader thread: the search's own thread makes each call as the walk comes to it
    // (for the benchmark, which compares it with a reader reading ahead).
    static constexpr int kOnTheSearchThread = -2;
    static constexpr int kMostInFlight = 16;
    // kAutomatic: one on a local drive; on a network drive, as many as the time of the
    // first directory searches calls for. 0: one thread that reads each folder only when
    // the walk comes to it. 1 to kMostInFlight: that many from the start.
    int inFlight = kAutomatic;
};

class FolderReader {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFewestInFlight = 2;

    // On a local disk one thread is enough: several gain little there, and under Wine,
    // which reads directories under one lock for the whole process, they only slow the walk.
    FolderReader(std::shared_ptr<ReaderFileSystem> files, const FolderWorkList& workList, ReadAheadChoice choice);

    // The tree lies on a file server: the automatic choice measures and adds threads.
    void SetOnNetwork(bool onNetwork) { onNetwork_ = onNetwork; }

    // The entries of the folder at `node` (its path `folder`); nothing when the walk's
    // poll ended the wait for them.
    std::optional<std::vector<DirectoryEntry>> Open(FolderWorkList::Node node, const std::u16string& folder,
                                                    const ReaderWait& wait);
    // Any other file-system call, on a reader thread; nothing when the poll ended the wait.
    template <typename Result>
    std::optional<Result> Call(std::function<Result(ReaderFileSystem&)> call, const ReaderWait& wait) {
        if (!readAhead_) return call(*files_);
        return readAhead_->Call(std::move(call), wait);
    }
    // The folder at `node` has its subfolders in the work list: what comes next can be asked for.
    void SubfoldersAdded(FolderWorkList::Node node) {
        if (readAhead_) readAhead_->Plan(node);
    }

    ReadAheadFigures Figures() const { return readAhead_ ? readAhead_->Figures() : ReadAheadFigures{}; }

private:
    // The automatic choice looks at this many of the tree's first searches, the middle one.
    static constexpr std::size_t kOpensMeasured = FolderReadAhead::kOpenTimesKept;
    // About what the walk spends on a folder of its own: while one directory search waits
    // on the server for this long, the walk gets through this many others.
    static constexpr Clock::duration kWalkTimePerFolder = std::chrono::microseconds(100);

    // Whether the automatic choice still waits for the times of the tree's first searches.
    bool Measuring() const;
    void ChooseFromOpenTimes(std::vector<Clock::duration> opens);

    std::vector<DirectoryEntry> ReadHere(const std::u16string& folder);

    ReadAheadChoice choice_;
    bool onNetwork_ = false;
    bool chosen_ = false;
    std::shared_ptr<ReaderFileSystem> files_;
    std::optional<FolderReadAhead> readAhead_;  // none when the search's thread reads
};
