/*
 * Folds letter case, compares and hashes names blind to case, splits and reshapes backslash paths,
 * and writes UTF-16 as UTF-8. UpperCase is the one folding rule: EqualIgnoringCase and
 * HashIgnoringCase both run each unit through it, so texts the first calls equal always hash
 * alike. The path helpers work unit by unit, since backslash, colon and full stop never occur
 * inside a surrogate pair.
 */
#include "text/utf16.h"

#include <cstdint>

namespace utf16 {

char16_t UpperCase(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    // Below U+00E0 only the ASCII letters have a case to change; ß at U+00DF stays as it is.
    if (c < 0xE0) return c;
    if (c <= 0xFE) return c == 0xF7 ? c : static_cast<char16_t>(c - 0x20);  // à-þ, but not ÷
    // Ÿ lies in Latin Extended-A at U+0178, not 0x20 below ÿ.
    if (c == 0xFF) return 0x178;                                           // ÿ
    if (c <= 0x17F) {
        // Latin Extended-A pairs its letters: upper case first, lower case next, except
        // where a lone letter (ı, ĸ, ŉ, ſ) shifts the pairs by one.
        bool lowerIsOdd = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
        bool lowerIsEven = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // For example, ā U+0101 is odd in the first range and gives Ā U+0100; ĺ U+013A is even in
        // the second range and gives Ĺ U+0139; ı U+0131 lies in neither range and stays.
        if ((lowerIsOdd && c % 2 == 1) || (lowerIsEven && c % 2 == 0)) return static_cast<char16_t>(c - 1);
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);  // α-ω, but not final ς
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);                // а-я
    // ѐ-џ lie 0x50 above Ѐ-Џ (U+0400-U+040F), not 0x20.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);                // ѐ-џ
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);              // ａ-ｚ
    return c;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // Folding never changes the count of units, so texts of different sizes never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperCase(a[i]) != UpperCase(b[i])) return false;
    return true;
}

std::size_t HashIgnoringCase(std::u16string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the folded units
    // Folding before mixing is what makes equal texts hash alike: "abc" and "ABC" both mix A, B,
    // C.
    for (char16_t c : text) hash = (hash ^ UpperCase(c)) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
}

std::u16string FolderPart(std::u16string_view path) {
    // A colon counts as a separator: C:\Work\a.txt gives C:\Work\, and C:a.txt gives C:.
    std::size_t last = path.find_last_of(u"\\:");
    return last == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, last + 1));
}

std::u16string LessTrailingBackslash(std::u16string_view folder) {
    // A lone backslash (size 1) is kept too.
    if (folder.size() >= 2 && folder.back() == u'\\' && folder[folder.size() - 2] != u':') folder.remove_suffix(1);
    return std::u16string(folder);
}

bool EndsWithSeparator(std::u16string_view text) {
    return !text.empty() && (text.back() == u'\\' || text.back() == u'/');
}

std::u16string ChangeExtensionToDat(std::u16string_view path) {
    // Looking for backslash and colon as well keeps a full stop in a folder from being taken for
    // an extension: in C:\v1.2\readme the last of the three is the backslash, so .dat is appended.
    std::size_t last = path.find_last_of(u".\\:");
    std::u16string_view stem = last != std::u16string_view::npos && path[last] == u'.' ? path.substr(0, last) : path;
    return std::u16string(stem) + u".dat";
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    constexpr char32_t kReplacementCharacter = 0xFFFD;
    auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x1F600,
        // which the four-byte branch writes as F0 9F 98 80.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (high || low)
            c = kReplacementCharacter;
        if (c < 0x80) {
            byte(c);
        } else if (c < 0x800) {
            byte(0xC0 | (c >> 6));
            byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            byte(0xE0 | (c >> 12));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        } else {
            byte(0xF0 | (c >> 18));
            byte(0x80 | ((c >> 12) & 0x3F));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        }
    }
}

}  // namespace utf16
