#include "search/folder_reader.h"

#include <algorithm>

FolderReader::FolderReader(SearchPlatform& platform, const FolderWorkList& workList, ReadAheadChoice choice,
                           bool onNetwork)
    : platform_(platform), workList_(workList), choice_(choice), onNetwork_(onNetwork) {
    if (choice_.inFlight > 0) {
        int inFlight = std::min(choice_.inFlight, ReadAheadChoice::kMostInFlight);
        readAhead_ = std::make_unique<FolderReadAhead>(platform_, workList_, inFlight);
    }
}

std::unique_ptr<DirectoryScan> FolderReader::Open(FolderWorkList::Node node, const std::u16string& folder,
                                                  const std::function<bool()>& stopWaiting) {
    if (readAhead_) {
        if (std::unique_ptr<DirectoryScan> scan = readAhead_->Take(node, folder, stopWaiting)) return scan;
    }
    if (!Measuring()) return platform_.Scan(folder, ScanPattern::kAllEntries);
    Clock::time_point start = Clock::now();
    std::unique_ptr<DirectoryScan> scan = platform_.Scan(folder, ScanPattern::kAllEntries);
    NoteOpen(Clock::now() - start);
    return scan;
}

void FolderReader::SubfoldersAdded(FolderWorkList::Node node) {
    if (readAhead_) readAhead_->Plan(node);
}

ReadAheadFigures FolderReader::Figures() const { return readAhead_ ? readAhead_->Figures() : ReadAheadFigures{}; }

bool FolderReader::Measuring() const {
    return choice_.inFlight == ReadAheadChoice::kAutomatic && onNetwork_ && !readAhead_;
}

// Enough folders in flight to cover one directory search's wait with the walk's own
// work on the folders before it. The middle of the first few opens, so that one folder
// the server was slow to give, or one pause of the machine, does not decide.
void FolderReader::NoteOpen(Clock::duration open) {
    recentOpens_[opens_++] = open;
    if (opens_ < kOpensMeasured) return;
    std::nth_element(recentOpens_.begin(), recentOpens_.begin() + kOpensMeasured / 2, recentOpens_.end());
    auto inFlight = recentOpens_[kOpensMeasured / 2] / kWalkTimePerFolder;
    inFlight = std::clamp<decltype(inFlight)>(inFlight, kFewestInFlight, ReadAheadChoice::kMostInFlight);
    readAhead_ = std::make_unique<FolderReadAhead>(platform_, workList_, static_cast<int>(inFlight));
}
