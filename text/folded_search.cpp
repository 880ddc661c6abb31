#include "text/folded_search.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>

namespace {

// Every form that a character may take in a line (each single byte, each half-width kana
// with a mark after it, each double-byte pair) is folded once, and the first byte of the
// forms of `wanted` is marked. A double-byte form is known by its lead byte rather than
// its trail: the leads of full-width letters and of kana (81-84) are rare in paths, while
// trails run through the ASCII letters (Ａ is 82 60, ヘ is 83 77).
std::array<bool, 256> FirstByteMarks(text_fold::FoldedChar wanted) {
    std::array<bool, 256> marks{};
    auto folds = [wanted](unsigned first, int second) {
        const char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
        std::size_t length = 0;
        const std::size_t given = second < 0 ? 1 : 2;
        return text_fold::FoldAt(std::string_view(bytes, given), 0, length) == wanted && length == given;
    };
    for (unsigned first = 0; first < 256; ++first) {
        bool marked = folds(first, -1) || folds(first, 0xDE) || folds(first, 0xDF);
        for (unsigned trail = 0; !marked && cp932::IsLeadByte(static_cast<unsigned char>(first)) && trail < 256; ++trail) {
            marked = folds(first, static_cast<int>(trail));
        }
        marks[first] = marked;
    }
    return marks;
}

}  // namespace

FoldedSearch::FoldedSearch(std::string_view text) : folded_(text_fold::Fold(text)) {
    if (folded_.empty()) return;
    firstByte_ = FirstByteMarks(folded_.front());
    const auto marked = static_cast<std::size_t>(std::count(firstByte_.begin(), firstByte_.end(), true));
    if (marked > kMostScanned) return;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (firstByte_[byte]) scanned_[scannedCount_++] = static_cast<unsigned char>(byte);
    }
    for (std::size_t k = scannedCount_; k < kMostScanned; ++k) scanned_[k] = scanned_[0];
}

bool FoldedSearch::FoundIn(std::string_view line) const {
    if (folded_.empty()) return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    std::size_t i = 0;
#if defined(__SSE2__)
    if (scannedCount_ > 0) {
        __m128i wanted[kMostScanned];
        for (std::size_t k = 0; k < kMostScanned; ++k) wanted[k] = _mm_set1_epi8(static_cast<char>(scanned_[k]));
        for (; i + 16 <= line.size(); i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, wanted[0]), _mm_cmpeq_epi8(chunk, wanted[1])),
                                              _mm_or_si128(_mm_cmpeq_epi8(chunk, wanted[2]), _mm_cmpeq_epi8(chunk, wanted[3])));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
                if (FoundAt(line, i + static_cast<std::size_t>(std::countr_zero(mask)))) return true;
            }
        }
    }
#endif
    for (; i < line.size(); ++i) {
        if (firstByte_[bytes[i]] && FoundAt(line, i)) return true;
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
