#include "func/folded_search.h"

#include <algorithm>

namespace {

// Every form that a character may take in a line (each single byte, each half-width kana
// with a mark after it, each double-byte pair) is folded once, and the bytes by which
// the forms of `wanted` can be seen are marked.
std::array<std::uint8_t, 256> FirstByteMarks(text_fold::FoldedChar wanted, std::uint8_t begins, std::uint8_t ends) {
    std::array<std::uint8_t, 256> marks{};
    auto folds = [wanted](unsigned char first, int second, std::size_t wantedLength) {
        char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
        std::size_t length = 0;
        auto folded = text_fold::FoldAt(std::string_view(bytes, second < 0 ? 1 : 2), 0, length);
        return folded == wanted && length == wantedLength;
    };
    for (unsigned first = 0; first < 256; ++first) {
        const auto byte = static_cast<unsigned char>(first);
        if (folds(byte, -1, 1) || folds(byte, 0xDE, 2) || folds(byte, 0xDF, 2)) marks[first] |= begins;
        if (!cp932::IsLeadByte(byte)) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            if (folds(byte, static_cast<int>(trail), 2)) marks[trail] |= ends;
        }
    }
    return marks;
}

}  // namespace

FoldedSearch::FoldedSearch(std::string_view text) : folded_(text_fold::Fold(text)) {
    if (!folded_.empty()) firstByte_ = FirstByteMarks(folded_.front(), kBegins, kEnds);
}

bool FoldedSearch::FoundIn(std::string_view line) const {
    if (folded_.empty()) return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::uint8_t mark = firstByte_[bytes[i]];
        if (mark == 0) continue;
        if ((mark & kBegins) && FoundAt(line, i)) return true;
        if ((mark & kEnds) && i > 0 && FoundAt(line, i - 1)) return true;
    }
    return false;
}

// The folded characters are compared first: from a place that starts no character they
// are mostly unequal at once, and the walk back to a known start is left for a match.
bool FoldedSearch::FoundAt(std::string_view line, std::size_t start) const {
    std::size_t at = start;
    for (text_fold::FoldedChar wanted : folded_) {
        if (at >= line.size()) return false;
        std::size_t length = 0;
        if (text_fold::FoldAt(line, at, length) != wanted) return false;
        at += length;
    }
    return text_fold::IsCharacterStart(line, start);
}

bool FoldedSearch::Narrows(const FoldedSearch& wider) const {
    return std::search(folded_.begin(), folded_.end(), wider.folded_.begin(), wider.folded_.end()) != folded_.end() ||
           wider.Empty();
}
