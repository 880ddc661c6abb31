#include "search/search_run.h"

#include <algorithm>

#include "base/scope_exit.h"
#include "func/utf16.h"
#include "search/search_texts.h"

namespace {

void AddUp(ReadAheadFigures& total, const ReadAheadFigures& tree) {
    total.inFlight = std::max(total.inFlight, tree.inFlight);
    total.foldersReadAhead += tree.foldersReadAhead;
    total.waits += tree.waits;
    total.peakEntries = std::max(total.peakEntries, tree.peakEntries);
    total.peakBytes = std::max(total.peakBytes, tree.peakBytes);
}

}  // namespace

bool HasDrawingExtension(std::u16string_view name) {
    if (name.size() < kDrawingExtension.size()) return false;
    std::u16string_view tail = name.substr(name.size() - kDrawingExtension.size());
    for (std::size_t i = 0; i < kDrawingExtension.size(); ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
        if (c != kDrawingExtension[i]) return false;
    }
    return true;
}

namespace {

bool IsDrawingFile(const DirectoryEntry& entry) {
    return (entry.attributes & file_attribute::kDirectory) == 0 && HasDrawingExtension(entry.name);
}

}  // namespace

void SearchRun::Run() {
    if (running_) return;
    running_ = true;
    ScopeExit notRunning([this] { running_ = false; });

    results_.Clear();
    results_.SetSorted(false);
    aborted_ = false;
    readAheadFigures_ = {};
    for (int box = 1; box <= kFolderBoxCount; ++box) {
        if (EscStops(Poll::kEscOnly) || aborted_ || !WalkBox(window_.BoxText(box))) break;
    }
    results_.SetSorted(true);
    window_.ShowStatus(kFinishedText, StatusPaint::kRepaintAtOnce);
}

bool SearchRun::WalkBox(const std::u16string& boxText) {
    if (boxText.empty()) return true;
    // A folder typed without its trailing separator is walked as if it had one: appending
    // the patterns to the bare name would search its parent instead.
    std::u16string typed = boxText;
    if (!utf16::EndsWithSeparator(typed)) typed += u'\\';
    // The box's folder as a full path, once: a relative text must go on naming the same
    // folder, and its files the same files, whatever moves the current folder later.
    FolderPaths root{{}, platform_.FullPath(typed), true};
    if (!platform_.IsFolder(root.wide)) return true;

    // The lines show the box's own text, in code page 932 with "?" for what it cannot
    // hold; where that does not name the files, each file keeps its real path.
    root.text = platform_.ToText(typed, root.textNamesIt);
    root.textNamesIt = root.textNamesIt && root.wide == typed;

    workList_.Clear();
    // The reader and any threads it started end with the tree, however the walk ends.
    reader_.emplace(platform_, workList_, readAheadChoice_, platform_.OnNetworkDrive(root.wide));
    ScopeExit endReader([this] {
        AddUp(readAheadFigures_, reader_->Figures());
        reader_.reset();
    });
    FolderWorkList::Node rootNode =
        workList_.AddChild(FolderWorkList::kNoNode, root.text, root.wide, root.textNamesIt);
    VisitFolder(root, rootNode);
    for (std::size_t position = 1; position < workList_.Count(); ++position) {
        if (EscStops(Poll::kEscOnly) || aborted_) return false;
        FolderWorkList::Node node = workList_.NodeAt(position);
        FolderPaths folder = workList_.NodePaths(position);
        VisitFolder(folder, node);
    }
    return true;
}

void SearchRun::VisitFolder(const FolderPaths& folder, FolderWorkList::Node node) {
    // One directory search serves both steps: a second one per folder, for "*.jww", would
    // cost nearly as much as the first.
    SeenDrawings drawings = AddSubFolders(folder, node);
    ListDrawingFiles(folder, drawings);
}

bool SearchRun::EscStops(Poll poll) {
    if (poll == Poll::kMessagesThenEsc) platform_.PassMessages();
    if (!platform_.EscHeldDown()) return false;
    aborted_ = true;
    return true;
}

bool SearchRun::NextListedEntry(DirectoryScan& scan, DirectoryEntry& entry) {
    using namespace file_attribute;
    while (scan.Next(entry))
        if ((entry.attributes & (kHidden | kSystem | kVolumeLabel)) == 0) return true;
    return false;
}

SearchRun::SeenDrawings SearchRun::AddSubFolders(const FolderPaths& folder, FolderWorkList::Node node) {
    bool escWhileWaiting = false;
    std::unique_ptr<DirectoryScan> scan =
        reader_ ? reader_->Open(node, folder.wide, [&] { return escWhileWaiting = EscStops(Poll::kMessagesThenEsc); })
                : platform_.Scan(folder.wide, ScanPattern::kAllEntries);
    if (escWhileWaiting) return std::nullopt;
    std::vector<DirectoryEntry> drawings;
    DirectoryEntry entry;
    for (bool first = true; NextListedEntry(*scan, entry); first = false) {
        if (!first && EscStops(Poll::kMessagesThenEsc)) return std::nullopt;
        if (IsDrawingFile(entry)) {
            drawings.push_back(std::move(entry));
        } else if (IsSubfolderEntry(entry) &&
                   !((entry.attributes & file_attribute::kReparsePoint) != 0 &&
                     LeadsBackUpThePath(folder, node, entry.name))) {
            bool exact = true;
            std::string text = platform_.ToText(entry.name, exact);
            workList_.AddChild(node, std::move(text), std::move(entry.name), exact);
        }
    }
    if (reader_) reader_->SubfoldersAdded(node);
    return drawings;
}

// A linked folder (junction or symbolic link) is walked like any other, unless it leads
// back to the folder being scanned or to one above it: walking it would never end.
bool SearchRun::LeadsBackUpThePath(const FolderPaths& folder, FolderWorkList::Node node,
                                   const std::u16string& name) {
    std::optional<FolderIdentity> target = platform_.IdentityOf(folder.wide + name + u'\\');
    if (!target) return false;
    for (; node != FolderWorkList::kNoNode; node = workList_.Parent(node))
        if (platform_.IdentityOf(workList_.PathsOf(node).wide) == target) return true;
    return false;
}

void SearchRun::ListDrawingFiles(const FolderPaths& folder, const SeenDrawings& seen) {
    std::string status;
    status.reserve(kSearchingTextBefore.size() + folder.text.size() + kSearchingTextAfter.size());
    status.append(kSearchingTextBefore).append(folder.text).append(kSearchingTextAfter);
    window_.ShowStatus(status, StatusPaint::kPaintPendingArea);

    const DateTimeSeparators separators = platform_.Separators();
    // Before each file the window has its turn, so that it repaints and answers while a
    // folder of many thousands of drawings is listed, and Esc is read: held down, it ends
    // the listing there.
    if (seen) {
        for (const DirectoryEntry& drawing : *seen) {
            if (EscStops(Poll::kMessagesThenEsc)) return;
            ListDrawingFile(folder, drawing, separators);
        }
        return;
    }
    std::unique_ptr<DirectoryScan> scan = platform_.Scan(folder.wide, ScanPattern::kDrawingFiles);
    DirectoryEntry entry;
    while (NextListedEntry(*scan, entry)) {
        if (!IsDrawingFile(entry)) continue;
        if (EscStops(Poll::kMessagesThenEsc)) return;
        ListDrawingFile(folder, entry, separators);
    }
}

void SearchRun::ListDrawingFile(const FolderPaths& folder, const DirectoryEntry& entry,
                                DateTimeSeparators separators) {
    bool nameExact = true;
    std::string name = platform_.ToText(entry.name, nameExact);
    ResultFile file;
    file.line = BuildResultLine(platform_.ToLocalStamp(entry.lastWriteTime), separators, name, folder.text);
    file.pathStart = file.line.size() - folder.text.size() - name.size();
    if (!folder.textNamesIt || !nameExact) file.widePath = folder.wide + entry.name;
    if (results_.FindDuplicate(file) >= 0) return;
    results_.Add(std::move(file));
}
