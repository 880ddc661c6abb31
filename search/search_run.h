#pragma once
// One search over the ten folder boxes: each named folder tree is walked depth first
// through the folder work list, and each folder's drawing files become result lines.

#include <optional>
#include <vector>

#include "base/folder_boxes.h"
#include "results/result_list.h"
#include "search/folder_reader.h"
#include "search/folder_work_list.h"
#include "search/search_ports.h"

class SearchRun {
public:
    SearchRun(SearchWindow& window, SearchPlatform& platform, FolderWorkList& workList,
              ResultList& results, bool& aborted)
        : window_(window), platform_(platform), workList_(workList), results_(results), aborted_(aborted) {}

    // What the Start button does. A Start that arrives while a search runs (through the
    // message pass of that search) is ignored: it would clear the work list under it.
    void Run();
    bool Running() const { return running_; }

    // How many folders later searches read ahead; the program chooses by itself unless told.
    void SetReadAhead(ReadAheadChoice choice) { readAheadChoice_ = choice; }
    // What the last search's read-ahead did, over all its folder trees.
    const ReadAheadFigures& ReadAhead() const { return readAheadFigures_; }

    // The drawing files that a subfolder scan met, when it read the whole folder.
    using SeenDrawings = std::optional<std::vector<DirectoryEntry>>;

    // Appends the subfolders of `folder` to the work list as children of `node`. Returns
    // the drawing files met on the way, or nothing when Esc ended the scan early.
    SeenDrawings AddSubFolders(const FolderPaths& folder, FolderWorkList::Node node);
    // Adds a result line for each drawing file directly in `folder`: those `seen` by its
    // subfolder scan, or, without them, those of a directory search of its own.
    void ListDrawingFiles(const FolderPaths& folder, const SeenDrawings& seen = std::nullopt);

private:
    // Walks one box's folder tree; false when Esc stopped the whole run.
    bool WalkBox(const std::u16string& boxText);
    enum class Poll {
        kEscOnly,            // between folders and boxes: a cheap look at the key
        kMessagesThenEsc,    // between entries: the window has its turn first
    };
    // The walk's one poll: lets the window have its turn when asked, reads Esc, and notes
    // the abort when it is held down. True when it is.
    bool EscStops(Poll poll);
    bool LeadsBackUpThePath(const FolderPaths& folder, FolderWorkList::Node node, const std::u16string& name);
    void VisitFolder(const FolderPaths& folder, FolderWorkList::Node node);
    bool NextListedEntry(DirectoryScan& scan, DirectoryEntry& entry);
    void ListDrawingFile(const FolderPaths& folder, const DirectoryEntry& entry, DateTimeSeparators separators);

    SearchWindow& window_;
    SearchPlatform& platform_;
    FolderWorkList& workList_;
    ResultList& results_;
    bool& aborted_;
    bool running_ = false;
    ReadAheadChoice readAheadChoice_;
    ReadAheadFigures readAheadFigures_;
    std::optional<FolderReader> reader_;  // while a folder tree is walked
};

// True when the name itself ends in ".jww" in any letter case; the system's pattern also
// matches longer extensions through their short 8.3 names.
bool HasDrawingExtension(std::u16string_view name);
