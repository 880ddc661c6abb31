#pragma once
// A filter's text that holds a character with no code page 932 form, looked for whole in
// lines read whole (whole_fold.h): its characters in their order, each folded, and each
// "?" of the text (or its full-width form) a match for whatever the list shows as "?",
// as it is for a text of code page 932 alone.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/whole_fold.h"

class WholeSearch {
public:
    WholeSearch() = default;
    // `text` is `typed` in code page 932, with "?" for each character it has no form for.
    WholeSearch(std::string_view text, std::u16string_view typed);

    bool Empty() const { return folded_.empty(); }
    // Whether the text holds a character with no code page 932 form: only a line that holds
    // one too can hold the text.
    bool HoldsRare() const { return firstRare_ != 0; }
    std::span<const whole_fold::WholeChar> Folded() const { return folded_; }
    // The text in code page 932 with one "?" for each character it has no form for, a
    // surrogate pair's too: a line that holds the text shows it, whichever number of "?"s
    // the conversion gave a pair.
    std::string_view Shown() const { return shown_; }

    // Whether `real` holds the text's first character with no code page 932 form, in any
    // of its letter cases: a line read whole from it can hold the text only then.
    bool MayBeIn(std::u16string_view real) const;

    // Whether `text` (code page 932), read whole with the characters `restored` gives
    // back, holds the text; `folded` is room that the next call uses again.
    bool FoundIn(std::string_view text, std::span<const whole_fold::Restored> restored,
                 std::vector<whole_fold::WholeChar>& folded) const;

    // Whether every line that this search finds is found by `wider` too.
    bool Narrows(const WholeSearch& wider) const;

    std::size_t KeptBytes() const {
        return folded_.capacity() * sizeof(whole_fold::WholeChar) + shown_.capacity() + pair_.capacity() * 2;
    }

private:
    std::vector<whole_fold::WholeChar> folded_;
    std::string shown_;
    whole_fold::WholeChar firstRare_ = 0;  // folded; 0 when there is none
    // The UTF-16 units that fold to firstRare_ (é and É), looked for in a real path unit by
    // unit; for a character beyond the first plane, its pair.
    static constexpr std::size_t kMostForms = 4;
    std::array<char16_t, kMostForms> forms_{};
    std::size_t formCount_ = 0;
    std::u16string pair_;
};
