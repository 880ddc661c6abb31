#pragma once
// Code page 932 text folded for a filter that a user types into: one folded character per
// character as the user sees it, the same whatever its letter case, its width (full-width
// Latin, digits and signs, the ideographic space, half-width katakana) and its kana
// (hiragana against katakana). A half-width kana and the voiced or semi-voiced mark after
// it are one character (ﾍﾞ is ベ), as they are on screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/cp932.h"

namespace text_fold {

// An ASCII character as its lower-case byte, a double-byte character as lead * 256 +
// trail (kana as katakana), and any other single byte as its own value: the three ranges
// never meet, so two folded characters are equal only for characters a user calls equal.
using FoldedChar = std::uint16_t;

namespace detail {

struct FoldTables {
    std::array<std::uint8_t, 128> ascii{};
    std::array<FoldedChar, 0x3F> halfWidth{};      // A1-DF
    std::array<FoldedChar, 0x3F> voiced{};         // with DE after it; 0 when none
    std::array<FoldedChar, 0x3F> semiVoiced{};     // with DF after it; 0 when none
    std::array<std::uint8_t, 256> rowOfLead{};     // 0: the lead's characters fold to themselves
    std::array<std::array<FoldedChar, 256>, 6> rows{};
};

extern const FoldTables kTables;

constexpr bool IsHalfWidthKana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

// The character a half-width kana makes with the mark byte after it, or 0.
inline FoldedChar Joined(unsigned char kana, unsigned char mark) {
    if (mark == 0xDE) return kTables.voiced[kana - 0xA1];
    if (mark == 0xDF) return kTables.semiVoiced[kana - 0xA1];
    return 0;
}

}  // namespace detail

// The folded form of the character that starts at `text[i]` (i < text.size());
// `length` receives its byte count. Called from a character start, it reads the text as
// it is shown; a lead byte at the very end stands alone.
inline FoldedChar FoldAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto& tables = detail::kTables;
    const auto byte = static_cast<unsigned char>(text[i]);
    length = 1;
    if (byte < 0x80) return tables.ascii[byte];
    const bool hasNext = i + 1 < text.size();
    if (cp932::IsLeadByte(byte) && hasNext) {
        length = 2;
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        const std::uint8_t row = tables.rowOfLead[byte];
        return row != 0 ? tables.rows[row - 1][trail] : static_cast<FoldedChar>(byte << 8 | trail);
    }
    if (detail::IsHalfWidthKana(byte)) {
        if (hasNext) {
            if (FoldedChar joined = detail::Joined(byte, static_cast<unsigned char>(text[i + 1]))) {
                length = 2;
                return joined;
            }
        }
        return tables.halfWidth[byte - 0xA1];
    }
    return byte;
}

// Whether a character starts at `text[i]`: not at the trail byte of a double-byte
// character, nor at a voiced mark that is part of the half-width kana before it.
bool IsCharacterStart(std::string_view text, std::size_t i);

// The folded characters of `text`, in order.
std::vector<FoldedChar> Fold(std::string_view text);

}  // namespace text_fold
