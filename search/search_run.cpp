#include "search/search_run.h"

#include <algorithm>

#include "platform/scope_exit.h"
#include "text/utf16.h"
#include "search/search_texts.h"

namespace {

void AddUp(ReadAheadFigures& total, const ReadAheadFigures& tree) {
    total.inFlight = std::max(total.inFlight, tree.inFlight);
    total.foldersReadAhead += tree.foldersReadAhead;
    total.waits += tree.waits;
    total.peakEntries = std::max(total.peakEntries, tree.peakEntries);
    total.peakBytes = std::max(total.peakBytes, tree.peakBytes);
    total.handOvers += tree.handOvers;
    total.walkSleeps += tree.walkSleeps;
    total.batchesAsked += tree.batchesAsked;
}

bool IsDrawingFile(const DirectoryEntry& entry) {
    return (entry.attributes & file_attribute::kDirectory) == 0 && HasDrawingExtension(entry.name);
}

}  // namespace

void SearchRun::Run(const FolderBoxTexts& boxes) {
    results_.Clear();
    Walk(boxes);
    results_.Sort();
    window_.ShowStatus(kFinishedText, StatusPaint::kRepaintAtOnce);
}

void SearchRun::Walk(const FolderBoxTexts& boxes) {
    aborted_ = false;
    readAheadFigures_ = {};
    shownWhileWaiting_.clear();
    // Every box's folder made a full path at the start, before anything can move the
    // current folder that a relative text names a folder against.
    std::vector<std::pair<std::u16string, std::u16string>> typedAndFull;
    for (const std::u16string& box : boxes) {
        if (box.empty()) continue;
        // A folder typed without its trailing separator is walked as if it had one:
        // appending the patterns to the bare name would search its parent instead.
        std::u16string typed = box;
        if (!utf16::EndsWithSeparator(typed)) typed += u'\\';
        std::u16string full = system_.FullPath(typed);
        typedAndFull.emplace_back(std::move(typed), std::move(full));
    }
    for (const auto& [typed, full] : typedAndFull) {
        if (Stops() || !WalkBox(typed, full)) break;
    }
}

bool SearchRun::WalkBox(const std::u16string& typed, const std::u16string& fullPath) {
    // A relative text goes on naming the same folder, and its files the same files,
    // whatever moves the current folder later.
    FolderPaths root{{}, fullPath, true};

    // The lines show the box's own text, in code page 932 with "?" for what it cannot
    // hold; where that does not name the files, each file keeps its real path.
    root.text = system_.ToText(typed, root.textNamesIt);
    root.textNamesIt = root.textNamesIt && root.wide == typed;

    // The reader and any threads it started end with the tree, however the walk ends.
    reader_.emplace(files_, workList_, readAheadChoice_);
    ScopeExit endReader([this] {
        AddUp(readAheadFigures_, reader_->Figures());
        reader_.reset();
    });
    struct BoxFolder {
        bool isFolder = false;
        bool onNetwork = false;
    };
    std::optional<BoxFolder> box = reader_->Call<BoxFolder>(
        [rootPath = root.wide](ReaderFileSystem& files) {
            BoxFolder found;
            found.isFolder = files.IsFolder(rootPath);
            found.onNetwork = found.isFolder && files.OnNetworkDrive(rootPath);
            return found;
        },
        WaitFor(root.text));
    if (!box) return false;
    if (!box->isFolder) return true;
    reader_->SetOnNetwork(box->onNetwork);

    workList_.Clear();
    FolderWorkList::Node rootNode =
        workList_.AddChild(FolderWorkList::kNoNode, root.text, root.wide, root.textNamesIt);
    VisitFolder(root, rootNode);
    for (std::size_t position = 1; position < workList_.Count(); ++position) {
        if (Stops()) return false;
        FolderWorkList::Node node = workList_.NodeAt(position);
        FolderPaths folder = workList_.NodePaths(position);
        VisitFolder(folder, node);
    }
    return true;
}

void SearchRun::VisitFolder(const FolderPaths& folder, FolderWorkList::Node node) {
    std::optional<Entries> entries = reader_->Open(node, folder.wide, WaitFor(folder.text));
    // Esc came while the folder was still being read: listing it would mean waiting for it again.
    if (!entries) return;
    // One directory search serves both steps: a second one per folder, for "*.jww", would
    // cost nearly as much as the first.
    Entries drawings = AddSubFolders(folder, node, std::move(*entries));
    ListDrawingFiles(folder, drawings);
}

bool SearchRun::Stops() {
    if (aborted_) return true;
    aborted_ = window_.StopRequested();
    return aborted_;
}

ReaderWait SearchRun::WaitFor(const std::string& folderText) {
    ReaderWait wait;
    wait.slice = waitSlice_;
    wait.stop = [this] { return Stops(); };
    wait.longWait = [this, folderText] { ShowSearching(folderText, true); };
    return wait;
}

void SearchRun::ShowSearching(const std::string& folderText, bool waiting) {
    std::string status;
    status.reserve(kSearchingTextBefore.size() + folderText.size() + kSearchingTextAfter.size());
    status.append(kSearchingTextBefore).append(folderText).append(kSearchingTextAfter);
    // A long wait for this folder named it already: the status line stays as it is.
    if (status == shownWhileWaiting_) {
        if (!waiting) shownWhileWaiting_.clear();
        return;
    }
    window_.ShowStatus(status, StatusPaint::kPaintPendingArea);
    shownWhileWaiting_ = waiting ? std::move(status) : std::string();
}

SearchRun::Entries SearchRun::AddSubFolders(const FolderPaths& folder, FolderWorkList::Node node, Entries entries) {
    using namespace file_attribute;
    Entries drawings;
    bool first = true;
    for (DirectoryEntry& entry : entries) {
        if ((entry.attributes & (kHidden | kSystem | kVolumeLabel)) != 0) continue;
        // A stop ends the scan, and with it the folder: its drawings are not listed.
        if (!first && Stops()) return {};
        first = false;
        if (IsDrawingFile(entry)) {
            drawings.push_back(std::move(entry));
        } else if (IsSubfolderEntry(entry)) {
            if ((entry.attributes & kReparsePoint) != 0) {
                std::optional<bool> loops = LeadsBackUpThePath(folder, node, entry.name);
                if (!loops) return {};
                if (*loops) continue;
            }
            bool exact = true;
            std::string text = system_.ToText(entry.name, exact);
            workList_.AddChild(node, std::move(text), std::move(entry.name), exact);
        }
    }
    reader_->SubfoldersAdded(node);
    return drawings;
}

// A linked folder (junction or symbolic link) is walked like any other, unless it leads
// back to the folder being scanned or to one above it: walking it would never end.
std::optional<bool> SearchRun::LeadsBackUpThePath(const FolderPaths& folder, FolderWorkList::Node node,
                                                  const std::u16string& name) {
    std::vector<std::u16string> path;  // the folder and those above it, nearest first
    for (; node != FolderWorkList::kNoNode; node = workList_.Parent(node)) path.push_back(workList_.PathsOf(node).wide);
    return reader_->Call<bool>(
        [link = folder.wide + name + u'\\', path = std::move(path)](ReaderFileSystem& files) {
            std::optional<FolderIdentity> target = files.IdentityOf(link);
            if (!target) return false;
            for (const std::u16string& above : path)
                if (files.IdentityOf(above) == target) return true;
            return false;
        },
        WaitFor(folder.text));
}

void SearchRun::ListDrawingFiles(const FolderPaths& folder, const Entries& drawings) {
    ShowSearching(folder.text, false);
    const DateTimeSeparators separators = system_.Separators();
    // A stop ends the listing of a folder of many thousands of drawings where it is.
    for (const DirectoryEntry& drawing : drawings) {
        if (Stops()) return;
        ListDrawingFile(folder, drawing, separators);
    }
}

void SearchRun::ListDrawingFile(const FolderPaths& folder, const DirectoryEntry& entry,
                                DateTimeSeparators separators) {
    bool nameExact = true;
    std::string name = system_.ToText(entry.name, nameExact);
    FoundFile file;
    file.line = BuildResultLine(system_.ToLocalStamp(entry.lastWriteTime), separators, name, folder.text);
    file.pathStart = file.line.size() - folder.text.size() - name.size();
    if (!folder.textNamesIt || !nameExact) file.widePath = folder.wide + entry.name;
    if (results_.FindDuplicate(file) >= 0) return;
    results_.Add(std::move(file));
    window_.LinesAdded(results_.Count());
}
