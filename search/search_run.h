#pragma once
// One search over the ten folder boxes: each named folder tree is walked depth first
// through the folder work list, and each folder's drawing files become result lines.

#include "search/folder_work_list.h"
#include "search/result_list.h"
#include "search/search_ports.h"

inline constexpr int kFolderBoxCount = 10;

class SearchRun {
public:
    SearchRun(SearchWindow& window, SearchPlatform& platform, FolderWorkList& workList,
              ResultList& results, bool& aborted)
        : window_(window), platform_(platform), workList_(workList), results_(results), aborted_(aborted) {}

    // What the Start button does. A Start that arrives while a search runs (through the
    // message pass of that search) is ignored: it would clear the work list under it.
    void Run();
    bool Running() const { return running_; }

    // Appends the subfolders of `folder` to the work list as children of `node`.
    void AddSubFolders(const FolderPaths& folder, FolderWorkList::Node node);
    // Adds a result line for each drawing file directly in `folder`.
    void ListDrawingFiles(const FolderPaths& folder);

private:
    // Walks one box's folder tree; false when Esc stopped the whole run.
    bool WalkBox(const std::string& boxText);
    void PollEsc();
    bool NextListedEntry(DirectoryScan& scan, DirectoryEntry& entry);

    SearchWindow& window_;
    SearchPlatform& platform_;
    FolderWorkList& workList_;
    ResultList& results_;
    bool& aborted_;
    bool running_ = false;
};

// True when the name itself ends in ".jww" in any letter case; the system's pattern also
// matches longer extensions through their short 8.3 names.
bool HasDrawingExtension(std::u16string_view name);
