#pragma once
// One search over the ten folder boxes: each named folder tree is walked depth first
// through the folder work list, and each folder's drawing files become result lines.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/folder_boxes.h"
#include "results/result_list.h"
#include "search/folder_reader.h"
#include "search/folder_work_list.h"
#include "search/search_ports.h"

class SearchRun {
public:
    // `system` serves the calls of the thread that runs the search. `files` makes the
    // file-system calls, on reader threads that share it: a call that a server holds until
    // after the run (and its window) went still has it when it returns.
    SearchRun(SearchWindow& window, SearchThreadSystem& system, std::shared_ptr<ReaderFileSystem> files,
              ResultList& results)
        : window_(window), system_(system), files_(std::move(files)), results_(results) {}

    // Walks the folder trees the boxes name, in box order, adding their drawing files to
    // the result list (unsorted); ends early when the window asks it to stop.
    void Walk(const FolderBoxTexts& boxes);
    // The whole search on the calling thread: the list cleared, the walk, the list sorted,
    // the finishing text.
    void Run(const FolderBoxTexts& boxes);
    // Whether a stop ended the last walk early.
    bool Aborted() const { return aborted_; }
    // The folder work list of the last folder tree walked.
    const FolderWorkList& WorkList() const { return workList_; }

    // How many threads later searches read with; the program chooses by itself unless told.
    void SetReadAhead(ReadAheadChoice choice) { readAheadChoice_ = choice; }
    // What the last search's reader threads did, over all its folder trees.
    const ReadAheadFigures& ReadAhead() const { return readAheadFigures_; }
    // How long the walk waits for a reader thread between two of its polls. A test that
    // counts polls lengthens it, so that only a call that really hangs adds polls of its own.
    void SetWaitSlice(std::chrono::microseconds slice) { waitSlice_ = slice; }
    // The file-system calls go to `files` from now on (a stand-in for a server, in tests and
    // benchmarks). Not during a search.
    void UseFileSystemOf(std::shared_ptr<ReaderFileSystem> files) { files_ = std::move(files); }

private:
    using Entries = std::vector<DirectoryEntry>;

    // Walks one box's folder tree, `typed` as the box holds it with its trailing separator;
    // false when a stop ended the whole walk.
    bool WalkBox(const std::u16string& typed, const std::u16string& fullPath);
    // The walk's one poll: asks the window whether to stop, and notes the abort. True when
    // the walk is to stop.
    bool Stops();
    // How the walk waits for a reader answering about `folderText`: a stop ends the wait,
    // and a long one names the folder.
    ReaderWait WaitFor(const std::string& folderText);
    void ShowSearching(const std::string& folderText, bool waiting);
    // Nothing when the wait for the answer was ended.
    std::optional<bool> LeadsBackUpThePath(const FolderPaths& folder, FolderWorkList::Node node,
                                           const std::u16string& name);
    void VisitFolder(const FolderPaths& folder, FolderWorkList::Node node);
    // Appends the subfolders among `entries`, those of `folder`, to the work list as
    // children of `node`, with the walk's poll before each entry but the first. Returns the
    // folder's drawing files; none when a stop ended the scan.
    Entries AddSubFolders(const FolderPaths& folder, FolderWorkList::Node node, Entries entries);
    // Adds a result line for each of `drawings`, the drawing files directly in `folder`.
    void ListDrawingFiles(const FolderPaths& folder, const Entries& drawings);
    void ListDrawingFile(const FolderPaths& folder, const DirectoryEntry& entry, DateTimeSeparators separators);

    SearchWindow& window_;
    SearchThreadSystem& system_;
    std::shared_ptr<ReaderFileSystem> files_;
    ResultList& results_;
    FolderWorkList workList_;  // the folders of the tree being walked, in the walk's order
    bool aborted_ = false;
    ReadAheadChoice readAheadChoice_;
    ReadAheadFigures readAheadFigures_;
    std::chrono::microseconds waitSlice_ = ReaderWait{}.slice;
    // The searching text a long wait showed and no listing has shown since.
    std::string shownWhileWaiting_;
    std::optional<FolderReader> reader_;  // while a folder tree is walked
};
