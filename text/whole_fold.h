#pragma once
// A code page 932 text read whole again beside its UTF-16 form, for a filter: the code page
// 932 form shows "?" for each character it has no form for (é, ï, 𠮷), and the UTF-16 form
// gives that character back. A filter typed with such a character, and a line whose file
// keeps its real path, are both read so.
//
// Each character of code page 932 folds as text_fold folds it. One without a code page 932
// form folds to itself, blind to letter case as file names are (é is É), in a range of its
// own: it equals no character that code page 932 holds. The case pairs of the letters that
// utf16 knows lie either both within code page 932 or both outside it, so no letter is
// split from its other case.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/text_fold.h"

namespace whole_fold {

// A folded character: below kRare a folded character of code page 932
// (text_fold::FoldedChar); from kRare on, kRare plus the code point of a character with no
// code page 932 form, its letter case folded.
using WholeChar = std::uint32_t;
inline constexpr WholeChar kRare = 0x10000;

// Whether the list shows the character as "?": a "?" itself, or one with no code page 932 form.
constexpr bool ShowsAsQuestionMark(WholeChar c) { return c == '?' || c >= kRare; }

// A character given back at the "?" that shows it, by the byte of that "?". kPartOfTheLast
// marks a second "?" of one character: a character beyond UTF-16's first plane (a
// surrogate pair) where the system's conversion gives one "?" for each of its two units.
struct Restored {
    std::size_t at = 0;
    WholeChar character = 0;

    friend bool operator==(const Restored&, const Restored&) = default;
};
inline constexpr WholeChar kPartOfTheLast = 0;

// Pairs the characters of `shown` (code page 932) with those of `real` (UTF-16), of which
// `shown` is the conversion, and appends each character given back, `at` counted from
// `offset`. Returns false, and appends nothing, when they do not pair character for
// character: not as many, or a character of `shown` other than "?" that `real` does not
// hold there (an ASCII one that differs, a double-byte one against ASCII).
bool RestoreRare(std::string_view shown, std::u16string_view real, std::size_t offset, std::vector<Restored>& restored);

// Appends the folded characters of `text` (code page 932), each "?" that `restored` names
// (in the order of `at`) taken as the character it gives back.
void FoldWhole(std::string_view text, std::span<const Restored> restored, std::vector<WholeChar>& folded);

}  // namespace whole_fold
