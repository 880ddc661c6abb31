#include "text/whole_fold.h"

#include "text/cp932.h"
#include "text/utf16.h"

namespace whole_fold {

namespace {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One character of a UTF-16 text: a surrogate pair joined, a lone surrogate as it stands
// (a file name may hold one).
struct CodePoint {
    char32_t value = 0;
    std::size_t units = 1;
};

CodePoint CodePointAt(std::u16string_view text, std::size_t i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        return {0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00), 2};
    return {unit, 1};
}

std::size_t CharacterLength(std::string_view text, std::size_t i) {
    return cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) ++count;
    return count;
}

std::size_t CodePointCount(std::u16string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += CodePointAt(text, i).units) ++count;
    return count;
}

WholeChar RareChar(char32_t value) {
    const char32_t folded = value < 0x10000 ? utf16::UpperCase(static_cast<char16_t>(value)) : value;
    return kRare + folded;
}

}  // namespace

bool RestoreRare(std::string_view shown, std::u16string_view real, std::size_t offset,
                 std::vector<Restored>& restored) {
    const std::size_t before = restored.size();
    auto refuse = [&restored, before] {
        restored.resize(before);
        return false;
    };
    // Whether the conversion gave a surrogate pair one "?" or two is the system's choice:
    // the counts tell which it made, read only for a text that holds a pair.
    std::size_t marksPerPair = 0;
    std::size_t i = 0;
    for (std::size_t j = 0; j < real.size();) {
        if (i >= shown.size()) return refuse();
        // Most characters stand as they are: ASCII for ASCII, a double-byte character
        // for one of the first plane beyond it.
        const auto byte = static_cast<unsigned char>(shown[i]);
        const char16_t unit = real[j];
        if (byte < 0x80 ? byte == unit : unit >= 0x80 && !IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
            i += byte < 0x80 ? 1 : CharacterLength(shown, i);
            ++j;
            continue;
        }
        // Else a character with no code page 932 form, which shows as "?": ASCII stands
        // for itself, and a double-byte character for a character of the first plane.
        const CodePoint point = CodePointAt(real, j);
        j += point.units;
        if (byte != '?' || point.value < 0x80) return refuse();
        restored.push_back({offset + i, RareChar(point.value)});
        ++i;
        if (point.units == 2) {
            if (marksPerPair == 0) {
                const std::size_t characters = CharacterCount(shown);
                marksPerPair = characters == CodePointCount(real) ? 1 : characters == real.size() ? 2 : 0;
                if (marksPerPair == 0) return refuse();
            }
            if (marksPerPair == 2) {
                if (i >= shown.size() || shown[i] != '?') return refuse();
                restored.push_back({offset + i, kPartOfTheLast});
                ++i;
            }
        }
    }
    return i == shown.size() ? true : refuse();
}

void FoldWhole(std::string_view text, std::span<const Restored> restored, std::vector<WholeChar>& folded) {
    auto next = restored.begin();
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
        while (next != restored.end() && next->at < i) ++next;
        if (next != restored.end() && next->at == i && text[i] == '?') {
            if (next->character != kPartOfTheLast) folded.push_back(next->character);
            length = 1;
            continue;
        }
        folded.push_back(text_fold::FoldAt(text, i, length));
    }
}

}  // namespace whole_fold
