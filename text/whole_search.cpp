/*
 * Builds a search from a filter typed with characters code page 932 cannot hold, and tests lines
 * against it in steps of rising cost. The constructor folds the text whole, keeps its code page
 * 932 form with one "?" per character, and notes the first rare character together with every
 * UTF-16 unit, or the surrogate pair, that folds to it. MayBeIn screens a real path by those
 * units; FoundIn then checks that the line's restored characters include that rare character
 * before folding and searching the whole line; Narrows compares two searches' folded texts.
 */
#include "text/whole_search.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/utf16.h"

namespace {

using whole_fold::WholeChar;

// Whether a character of the line, or of a narrower text, is one that `wanted` finds.
bool Finds(WholeChar wanted, WholeChar found) {
    // A typed "?" matches a "?" and any rare character alike, since both show as "?"; a rare
    // character in the filter matches only itself.
    return wanted == found || (wanted == '?' && whole_fold::ShowsAsQuestionMark(found));
}

}  // namespace

WholeSearch::WholeSearch(std::string_view text, std::u16string_view typed) {
    std::vector<whole_fold::Restored> restored;
    // When the texts do not pair, restored stays empty and the text folds as code page 932 alone.
    whole_fold::RestoreRare(text, typed, 0, restored);
    whole_fold::FoldWhole(text, restored, folded_);
    for (std::size_t i = 0, next = 0; i < text.size(); ++i) {
        while (next < restored.size() && restored[next].at < i) ++next;
        if (next < restored.size() && restored[next].at == i && restored[next].character == whole_fold::kPartOfTheLast)
            continue;
        shown_ += text[i];
    }
    const auto rare = std::ranges::find_if(folded_, [](WholeChar c) { return c >= whole_fold::kRare; });
    // With no rare character firstRare_ stays 0 and HoldsRare is false.
    if (rare == folded_.end()) return;
    firstRare_ = *rare;
    const WholeChar value = firstRare_ - whole_fold::kRare;
    // Beyond the first plane the character has one form, looked for as its surrogate pair: U+20BB7
    // gives D842 DFB7.
    if (value >= 0x10000) {
        pair_ = {static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)),
                 static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF))};
        return;
    }
    // Few units share a letter case: every one is tried once, rather than the case rules read backwards.
    for (char32_t unit = 0x80; unit <= 0xFFFF && formCount_ < kMostForms; ++unit) {
        if (utf16::UpperCase(static_cast<char16_t>(unit)) == value) forms_[formCount_++] = static_cast<char16_t>(unit);
    }
}

// Every real path of a tree of such names is looked at: eight units at a time.
bool WholeSearch::MayBeIn(std::u16string_view real) const {
    // A character beyond the first plane has no other case, so a plain search for its pair is
    // enough.
    if (!pair_.empty()) return real.find(pair_) != std::u16string_view::npos;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Unused slots repeat the first form, so all four compares run and a repeated match adds
    // nothing.
    if (formCount_ > 0) {
        __m128i wanted[kMostForms];
        for (std::size_t k = 0; k < kMostForms; ++k)
            wanted[k] = _mm_set1_epi16(static_cast<short>(forms_[k < formCount_ ? k : 0]));
        // Each pass compares eight units with every form at once; any equal lane sets bytes of the
        // mask. The tail shorter than eight is left to the loop below.
        for (; i + 8 <= real.size(); i += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(real.data() + i));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, wanted[0]), _mm_cmpeq_epi16(chunk, wanted[1])),
                             _mm_or_si128(_mm_cmpeq_epi16(chunk, wanted[2]), _mm_cmpeq_epi16(chunk, wanted[3])));
            if (_mm_movemask_epi8(hits) != 0) return true;
        }
    }
#endif
    // Finishes from i: the whole text without SSE2, else the last few units; with no forms nothing
    // matches and the result is false.
    const auto forms = std::span(forms_).first(formCount_);
    return std::any_of(real.begin() + static_cast<std::ptrdiff_t>(i), real.end(),
                       [forms](char16_t unit) { return std::ranges::find(forms, unit) != forms.end(); });
}

bool WholeSearch::FoundIn(std::string_view text, std::span<const whole_fold::Restored> restored,
                          std::vector<WholeChar>& folded) const {
    // A line whose restored characters lack the first rare character cannot hold the text and is
    // refused before any folding.
    if (std::ranges::none_of(restored, [this](const whole_fold::Restored& r) { return r.character == firstRare_; }))
        return false;
    // A text that is that one rare character alone was already found by the check above.
    if (folded_.size() == 1) return true;
    // Cleared because FoldWhole appends.
    folded.clear();
    whole_fold::FoldWhole(text, restored, folded);
    return std::search(folded.begin(), folded.end(), folded_.begin(), folded_.end(),
                       [](WholeChar found, WholeChar wanted) { return Finds(wanted, found); }) != folded.end();
}

// Every line holding this text holds wider's when wider's folded text occurs within this one, with
// wider's "?" matching this text's "?" or rare characters as it would in a line; an empty wider
// finds every line.
bool WholeSearch::Narrows(const WholeSearch& wider) const {
    // std::search rather than its ranges form, which clang 14 cannot build with GCC 12's library.
    if (wider.Empty()) return true;
    return std::search(folded_.begin(), folded_.end(), wider.folded_.begin(), wider.folded_.end(),
                       [](WholeChar mine, WholeChar widers) { return Finds(widers, mine); }) != folded_.end();
}
