#include "results/line_filter.h"

#include <algorithm>
#include <utility>

void LineFilter::SetText(std::string_view text) {
    FoldedSearch search(text);
    if (std::ranges::equal(search.Folded(), search_.Folded())) return;  // ｶ for カ: nothing new to find
    const bool narrows = !search_.Empty() && search.Narrows(search_);
    search_ = std::move(search);
    if (!narrows) {
        Clear();
        return;
    }
    // The lines a wider text found, shown or still to be checked, are all this one can
    // find below scannedEnd_; the shown ones come first in the list.
    if (nextToRecheck_ < toRecheck_.size()) {
        shown_.insert(shown_.end(), toRecheck_.begin() + static_cast<std::ptrdiff_t>(nextToRecheck_), toRecheck_.end());
    }
    std::swap(shown_, toRecheck_);
    shown_.clear();
    nextToRecheck_ = 0;
}

void LineFilter::Clear() {
    shown_.clear();
    toRecheck_.clear();
    nextToRecheck_ = 0;
    scannedEnd_ = 0;
}

bool LineFilter::Update(std::size_t lineCount, const LineAt& lineAt, const std::atomic<bool>& stop, WorkCrew* crew) {
    wholeCount_ = lineCount;
    if (search_.Empty()) return true;
    const auto recheck = [this](std::size_t index) { return toRecheck_[index]; };
    if (!MatchInBatches(nextToRecheck_, toRecheck_.size(), recheck, lineAt, stop, crew)) return false;
    toRecheck_.clear();
    nextToRecheck_ = 0;
    const auto scan = [](std::size_t index) { return static_cast<std::uint32_t>(index); };
    return MatchInBatches(scannedEnd_, lineCount, scan, lineAt, stop, crew);
}

template <typename CandidateAt>
bool LineFilter::MatchInBatches(std::size_t& next, std::size_t end, CandidateAt candidateAt, const LineAt& lineAt,
                                const std::atomic<bool>& stop, WorkCrew* crew) {
    WorkCrew alone(0);
    WorkCrew& workers = crew ? *crew : alone;
    foundInShare_.resize(workers.Shares());
    while (next < end) {
        const std::size_t batch = std::min(end - next, kLinesPerShare * workers.Shares());
        for (FoundInShare& found : foundInShare_) found.lines.clear();
        const bool whole = workers.ForEachIndex(batch, stop, [&](std::size_t share, std::size_t index) {
            const std::uint32_t line = candidateAt(next + index);
            if (search_.FoundIn(lineAt(line))) foundInShare_[share].lines.push_back(line);
        });
        if (!whole) return false;
        for (const FoundInShare& found : foundInShare_) shown_.insert(shown_.end(), found.lines.begin(), found.lines.end());
        next += batch;
    }
    return true;
}

std::size_t LineFilter::KeptBytes() const {
    std::size_t kept = sizeof(*this) + search_.KeptBytes() + (shown_.capacity() + toRecheck_.capacity()) * sizeof(std::uint32_t);
    for (const FoundInShare& found : foundInShare_) kept += sizeof(found) + found.lines.capacity() * sizeof(std::uint32_t);
    return kept;
}

std::string ShownOfWhole(std::size_t shown, std::size_t whole) {
    auto grouped = [](std::size_t number) {
        const std::string digits = std::to_string(number);
        std::string text;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
            text += digits[i];
        }
        return text;
    };
    return grouped(shown) + " / " + grouped(whole);
}
