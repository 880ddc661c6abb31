#include "search/folder_reader.h"

#include <algorithm>

namespace {

int ThreadsAtStart(ReadAheadChoice choice) {
    return std::clamp(choice.inFlight, 1, ReadAheadChoice::kMostInFlight);
}

}  // namespace

FolderReader::FolderReader(std::shared_ptr<SearchPlatform> files, const FolderWorkList& workList,
                           ReadAheadChoice choice)
    : choice_(choice), readAhead_(std::move(files), workList, ThreadsAtStart(choice), choice.inFlight != 0) {}

std::optional<std::vector<DirectoryEntry>> FolderReader::Open(FolderWorkList::Node node, const std::u16string& folder,
                                                              const ReaderWait& wait) {
    std::optional<std::vector<DirectoryEntry>> entries = readAhead_.Take(node, folder, wait);
    if (Measuring()) {
        std::vector<Clock::duration> opens = readAhead_.OpenTimes();
        if (opens.size() >= kOpensMeasured) ChooseFromOpenTimes(std::move(opens));
    }
    return entries;
}

bool FolderReader::Measuring() const {
    return choice_.inFlight == ReadAheadChoice::kAutomatic && onNetwork_ && !chosen_;
}

// Enough folders in flight to cover one directory search's wait with the walk's own
// work on the folders before it. The middle of the first few opens, so that one folder
// the server was slow to give, or one pause of the machine, does not decide.
void FolderReader::ChooseFromOpenTimes(std::vector<Clock::duration> opens) {
    chosen_ = true;
    std::nth_element(opens.begin(), opens.begin() + kOpensMeasured / 2, opens.begin() + kOpensMeasured);
    auto inFlight = opens[kOpensMeasured / 2] / kWalkTimePerFolder;
    inFlight = std::clamp<decltype(inFlight)>(inFlight, kFewestInFlight, ReadAheadChoice::kMostInFlight);
    readAhead_.Grow(static_cast<int>(inFlight));
}
