#include "text/cp932.h"

namespace cp932 {

namespace {

// Calls `visit(position)` for the first byte of every character of `text`, in order.
template <typename Visit>
void ForEachCharacterStart(std::string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        visit(i);
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
    }
}

}  // namespace

std::size_t FindLastOf(std::string_view text, std::string_view characters) {
    std::size_t found = std::string_view::npos;
    ForEachCharacterStart(text, [&](std::size_t i) {
        if (characters.find(text[i]) != std::string_view::npos) found = i;
    });
    return found;
}

std::size_t FindOnBoundary(std::string_view text, std::string_view needle) {
    if (needle.empty()) return 0;
    std::size_t found = std::string_view::npos;
    ForEachCharacterStart(text, [&](std::size_t i) {
        if (found == std::string_view::npos && text.substr(i).starts_with(needle)) found = i;
    });
    return found;
}

}  // namespace cp932

namespace cp932 {

namespace {

// The lower-case form of the character that starts at `text[i]`, packed as one number
// (a single byte, or lead byte * 256 + trail byte); `length` receives its byte count.
unsigned FoldedCharacter(std::string_view text, std::size_t i, std::size_t& length) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (!IsLeadByte(lead) || i + 1 >= text.size()) {
        length = 1;
        return (lead >= 'A' && lead <= 'Z') ? lead + 0x20u : lead;
    }
    length = 2;
    auto trail = static_cast<unsigned char>(text[i + 1]);
    unsigned character = lead * 256u + trail;
    if (character >= 0x8260 && character <= 0x8279) return character + 0x21;  // Ａ-Ｚ to ａ-ｚ
    if (character >= 0x839F && character <= 0x83B6) return character + 0x20;  // Α-Ω to α-ω
    if (character >= 0x8440 && character <= 0x8460) {                        // А-Я to а-я
        unsigned lower = character + 0x30;
        return lower >= 0x847F ? lower + 1 : lower;  // the lower-case run skips 84 7F
    }
    return character;
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        std::size_t lengthA = 0, lengthB = 0;
        if (FoldedCharacter(a, i, lengthA) != FoldedCharacter(b, j, lengthB)) return false;
        i += lengthA;
        j += lengthB;
    }
    return i == a.size() && j == b.size();
}

std::size_t HashIgnoringCase(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the folded characters
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        hash = (hash ^ FoldedCharacter(text, i, length)) * 1099511628211ull;
        i += length;
    }
    return static_cast<std::size_t>(hash);
}

}  // namespace cp932
