#pragma once
// A text looked for in lines, as a filter box finds it: in folded form (see text_fold.h),
// beginning and ending on whole characters. The text is folded once; each line is folded
// only where a character that may begin the text stands, so a search keeps no copy of
// the lines it reads.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/text_fold.h"

class FoldedSearch {
public:
    FoldedSearch() = default;
    explicit FoldedSearch(std::string_view text);

    // An empty text, which every line holds.
    bool Empty() const { return folded_.empty(); }
    std::span<const text_fold::FoldedChar> Folded() const { return folded_; }

    bool FoundIn(std::string_view line) const;

    // Whether every line that this search finds is found by `wider` too: its folded text
    // lies within this one's.
    bool Narrows(const FoldedSearch& wider) const;

    // The bytes this search keeps beside itself.
    std::size_t KeptBytes() const { return folded_.capacity() * sizeof(text_fold::FoldedChar); }

private:
    bool FoundAt(std::string_view line, std::size_t start) const;

    // The bytes that begin a form of the first folded character (A, a, Ａ's lead, ｶ of
    // ｶﾞ): a line is folded only where one of them stands. When they are few, they are
    // looked for sixteen bytes at a time.
    static constexpr std::size_t kMostScanned = 4;
    std::array<bool, 256> firstByte_{};
    std::array<unsigned char, kMostScanned> scanned_{};
    std::size_t scannedCount_ = 0;

    std::vector<text_fold::FoldedChar> folded_;
};
