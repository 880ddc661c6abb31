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

bool LineFilter::Update(std::size_t lineCount, const LineAt& lineAt, const std::atomic<bool>& stop) {
    wholeCount_ = lineCount;
    if (search_.Empty()) return true;
    std::size_t untilPoll = kLinesBetweenPolls;
    auto stopped = [&] {
        if (--untilPoll != 0) return false;
        untilPoll = kLinesBetweenPolls;
        return stop.load(std::memory_order_relaxed);
    };
    while (nextToRecheck_ < toRecheck_.size()) {
        if (stopped()) return false;
        const std::uint32_t line = toRecheck_[nextToRecheck_++];
        if (search_.FoundIn(lineAt(line))) shown_.push_back(line);
    }
    toRecheck_.clear();
    nextToRecheck_ = 0;
    for (; scannedEnd_ < lineCount; ++scannedEnd_) {
        if (stopped()) return false;
        if (search_.FoundIn(lineAt(scannedEnd_))) shown_.push_back(static_cast<std::uint32_t>(scannedEnd_));
    }
    return true;
}

std::size_t LineFilter::KeptBytes() const {
    return sizeof(*this) + search_.KeptBytes() + (shown_.capacity() + toRecheck_.capacity()) * sizeof(std::uint32_t);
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
