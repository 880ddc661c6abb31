#include "results/line_filter.h"

#include <algorithm>
#include <utility>

void LineFilter::SetText(std::string_view text) { SetText(text, {}); }

void LineFilter::SetText(std::string_view text, std::u16string_view typed) {
    FoldedSearch search(text);
    WholeSearch whole(text, typed);
    if (!whole.HoldsRare()) whole = WholeSearch();
    // ｶ for カ: nothing new to find
    if (std::ranges::equal(search.Folded(), search_.Folded()) && std::ranges::equal(whole.Folded(), whole_.Folded()))
        return;
    // A text looked for whole finds a line only where its code page 932 form finds it;
    // no text of code page 932 narrows one looked for whole, which finds only lines of
    // real paths.
    FoldedSearch wholeShown(whole.Shown());
    bool narrows = false;
    if (!search_.Empty()) {
        if (whole.Empty())
            narrows = whole_.Empty() && search.Narrows(search_);
        else
            narrows = whole_.Empty() ? wholeShown.Narrows(search_) : whole.Narrows(whole_);
    }
    search_ = std::move(search);
    whole_ = std::move(whole);
    wholeShown_ = std::move(wholeShown);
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

bool LineFilter::Update(std::size_t lineCount, const LineAt& lineAt, const FileAt& fileAt,
                        const std::atomic<bool>& stop, WorkCrew* crew) {
    wholeCount_ = lineCount;
    if (search_.Empty()) return true;
    if (whole_.Empty()) {
        auto holds = [&](std::size_t, std::uint32_t line) { return search_.FoundIn(lineAt(line)); };
        return UpdateWith(lineCount, holds, stop, crew);
    }
    auto holds = [&](std::size_t share, std::uint32_t line) {
        return HoldsWhole(fileAt(line), foundInShare_[share].wholeLine);
    };
    return UpdateWith(lineCount, holds, stop, crew);
}

bool LineFilter::Update(std::size_t lineCount, const LineAt& lineAt, const std::atomic<bool>& stop, WorkCrew* crew) {
    const FileAt fileAt = [&lineAt](std::size_t position) {
        return ListedFile{lineAt(position), std::string_view::npos, {}};
    };
    return Update(lineCount, lineAt, fileAt, stop, crew);
}

template <typename Holds>
bool LineFilter::UpdateWith(std::size_t lineCount, Holds holds, const std::atomic<bool>& stop, WorkCrew* crew) {
    const auto recheck = [this](std::size_t index) { return toRecheck_[index]; };
    if (!MatchInBatches(nextToRecheck_, toRecheck_.size(), recheck, holds, stop, crew)) return false;
    toRecheck_.clear();
    nextToRecheck_ = 0;
    const auto scan = [](std::size_t index) { return static_cast<std::uint32_t>(index); };
    return MatchInBatches(scannedEnd_, lineCount, scan, holds, stop, crew);
}

template <typename CandidateAt, typename Holds>
bool LineFilter::MatchInBatches(std::size_t& next, std::size_t end, CandidateAt candidateAt, Holds holds,
                                const std::atomic<bool>& stop, WorkCrew* crew) {
    WorkCrew alone(0);
    WorkCrew& workers = crew ? *crew : alone;
    foundInShare_.resize(workers.Shares());
    while (next < end) {
        const std::size_t batch = std::min(end - next, kLinesPerShare * workers.Shares());
        for (FoundInShare& found : foundInShare_) found.lines.clear();
        const bool whole = workers.ForEachIndex(batch, stop, [&](std::size_t share, std::size_t index) {
            const std::uint32_t line = candidateAt(next + index);
            if (holds(share, line)) foundInShare_[share].lines.push_back(line);
        });
        if (!whole) return false;
        for (const FoundInShare& found : foundInShare_) shown_.insert(shown_.end(), found.lines.begin(), found.lines.end());
        next += batch;
    }
    return true;
}

// Every character of a line of a file that keeps no real path is one of code page 932,
// and the text holds one that is not. A line read whole holds the text only where its code
// page 932 text holds the text's code page 932 form, and its real path the text's first
// character outside it: both are looked for first, at a fraction of the cost.
bool LineFilter::HoldsWhole(const ListedFile& file, WholeLine& line) const {
    return !file.widePath.empty() && whole_.MayBeIn(file.widePath) && wholeShown_.FoundIn(file.line) &&
           RestoreLine(file, line) && whole_.FoundIn(file.line, line.restored, line.folded);
}

std::size_t LineFilter::KeptBytes() const {
    std::size_t kept = sizeof(*this) + search_.KeptBytes() + whole_.KeptBytes() + wholeShown_.KeptBytes() +
                       (shown_.capacity() + toRecheck_.capacity()) * sizeof(std::uint32_t);
    for (const FoundInShare& found : foundInShare_)
        kept += sizeof(found) + found.lines.capacity() * sizeof(std::uint32_t) + found.wholeLine.KeptBytes();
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
