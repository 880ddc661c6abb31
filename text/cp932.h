#pragma once
// Rules of code page 932 (Shift-JIS) for splitting paths held as its bytes.
// A byte 5C ("\") that is the second byte of a double-byte character, as in 表 (95 5C)
// or ソ (83 5C), is part of that character and never a path separator.

#include <cstdint>
#include <string>
#include <string_view>

namespace cp932 {

// Lead bytes of the double-byte characters: 81-9F and E0-FC.
constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Position of the last single-byte character of `text` that is one of `characters`,
// or npos when there is none.
std::size_t FindLastOf(std::string_view text, std::string_view characters);

// Position of the first occurrence of `needle` in `text` that begins on a character boundary.
std::size_t FindOnBoundary(std::string_view text, std::string_view needle);

}  // namespace cp932

namespace cp932 {

// Letter case as the result list ignores it: ASCII letters and the full-width Latin,
// Greek and Cyrillic letters of code page 932 each equal their other case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// A hash that gives equal values for texts that EqualIgnoringCase calls equal.
std::size_t HashIgnoringCase(std::string_view text);

}  // namespace cp932
