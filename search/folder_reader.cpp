#include "search/folder_reader.h"

#include <algorithm>

namespace {

int ThreadsAtStart(ReadAheadChoice choice) {
    return std::clamp(choice.inFlight, 1, ReadAheadChoice::kMostInFlight);
}

}  // namespace

FolderReader::FolderReader(std::shared_ptr<ReaderFileSystem> files, const FolderWorkList& workList,
                           ReadAheadChoice choice)
    : choice_(choice), files_(std::move(files)) {
    if (choice.inFlight != ReadAheadChoice::kOnTheSearchThread)
        readAhead_.emplace(files_, workList, ThreadsAtStart(choice), choice.inFlight != 0);
}

std::optional<std::vector<DirectoryEntry>> FolderReader::Open(FolderWorkList::Node node, const std::u16string& folder,
                                                              const ReaderWait& wait) {
    if (!readAhead_) return ReadHere(folder);
    std::optional<std::vector<DirectoryEntry>> entries = readAhead_->Take(node, folder, wait);
    if (Measuring()) {
        std::vector<Clock::duration> opens = readAhead_->OpenTimes();
        if (opens.size() >= kOpensMeasured) ChooseFromOpenTimes(std::move(opens));
    }
    return entries;
}

bool FolderReader::Measuring() const {
    return readAhead_ && choice_.inFlight == ReadAheadChoice::kAutomatic && onNetwork_ && !chosen_;
}

// Enough folders in flight to cover one directory search's wait with the walk's own
// work on the folders before it. The middle of the first few opens, so that one folder
// the server was slow to give, or one pause of the machine, does not decide.
void FolderReader::ChooseFromOpenTimes(std::vector<Clock::duration> opens) {
    chosen_ = true;
    std::nth_element(opens.begin(), opens.begin() + kOpensMeasured / 2, opens.begin() + kOpensMeasured);
    auto inFlight = opens[kOpensMeasured / 2] / kWalkTimePerFolder;
    inFlight = std::clamp<decltype(inFlight)>(inFlight, kFewestInFlight, ReadAheadChoice::kMostInFlight);
    readAhead_->Grow(static_cast<int>(inFlight));
}

std::vector<DirectoryEntry> FolderReader::ReadHere(const std::u16string& folder) {
    std::vector<DirectoryEntry> entries;
    std::unique_ptr<DirectoryScan> scan = files_->Scan(folder, ScanPattern::kAllEntries);
    // As the readers do: the walk needs the names of folders and drawings only.
    for (DirectoryEntry entry; scan->Next(entry);) {
        if ((entry.attributes & file_attribute::kDirectory) != 0 || HasDrawingExtension(entry.name))
            entries.push_back(entry);
        else
            entries.push_back({{}, entry.attributes, entry.lastWriteTime});
    }
    return entries;
}
