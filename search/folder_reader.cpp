#include "search/folder_reader.h"

#include <algorithm>

FolderReader::FolderReader(SearchPlatform& platform, const FolderWorkList& workList, ReadAheadChoice choice)
    : platform_(platform), workList_(workList), choice_(choice) {
    if (choice_.inFlight > 0) {
        int inFlight = std::min(choice_.inFlight, ReadAheadChoice::kMostInFlight);
        readAhead_ = std::make_unique<FolderReadAhead>(platform_, workList_, inFlight);
    }
}

std::unique_ptr<DirectoryScan> FolderReader::Open(FolderWorkList::Node node, const std::u16string& folder,
                                                  const std::function<bool()>& stopWaiting) {
    if (readAhead_) {
        if (std::unique_ptr<DirectoryScan> scan = readAhead_->Take(node, stopWaiting)) return scan;
    }
    Clock::time_point start = Clock::now();
    std::unique_ptr<DirectoryScan> scan = platform_.Scan(folder, ScanPattern::kAllEntries);
    NoteOpen(Clock::now() - start);
    return scan;
}

void FolderReader::SubfoldersAdded(FolderWorkList::Node node) {
    if (readAhead_) readAhead_->Plan(node);
}

ReadAheadFigures FolderReader::Figures() const { return readAhead_ ? readAhead_->Figures() : ReadAheadFigures{}; }

// The middle of the last few opens, so that one folder the disk had to fetch, or one
// pause of the machine, does not start threads for a local disk.
void FolderReader::NoteOpen(Clock::duration open) {
    if (choice_.inFlight != ReadAheadChoice::kAutomatic || readAhead_) return;
    recentOpens_[opens_++ % kOpensMeasured] = open;
    if (opens_ < kOpensMeasured) return;
    std::array<Clock::duration, kOpensMeasured> sorted = recentOpens_;
    std::nth_element(sorted.begin(), sorted.begin() + kOpensMeasured / 2, sorted.end());
    if (sorted[kOpensMeasured / 2] >= kSlowOpen)
        readAhead_ = std::make_unique<FolderReadAhead>(platform_, workList_, ReadAheadChoice::kMostInFlight);
}
