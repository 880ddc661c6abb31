/*
 * Small text helpers: a run of spaces for a count, and a lenient integer reader that takes decimal
 * or hex with an optional sign and returns 0 for anything it cannot read.
 */
#include "text/text_helpers.h"

#include <optional>

// A zero or negative count gives an empty string.
std::string Spaces(std::int32_t count) {
    return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string();
}

namespace {

std::optional<unsigned> DigitValue(char c, unsigned base) {
    unsigned value;
    if (c >= '0' && c <= '9') value = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') value = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') value = static_cast<unsigned>(c - 'a' + 10);
    else return std::nullopt;
    // A letter digit at or above the base, like 'A' in base 10, counts as no digit.
    return value < base ? std::optional<unsigned>(value) : std::nullopt;
}

// Reads one or more digits up to the end of `digits`; nullopt when any byte is no digit
// or the value passes `limit`.
std::optional<std::uint64_t> ReadDigits(std::string_view digits, unsigned base, std::uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        auto digit = DigitValue(c, base);
        if (!digit) return std::nullopt;
        value = value * base + *digit;
        // Checking after each digit keeps the value at most limit * base + base - 1 before the
        // check, which fits in 64 bits for any 32-bit limit.
        if (value > limit) return std::nullopt;
    }
    return value;
}

bool IsHexPrefix(std::string_view text, std::size_t& prefixLength) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        prefixLength = 2;
        return true;
    }
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        prefixLength = 1;
        return true;
    }
    return false;
}

}  // namespace

std::int32_t TextToInt(std::string_view text) {
    // Bytes after an embedded NUL are dropped; leading spaces are skipped, but any trailing space
    // makes the digits unreadable and the result 0.
    if (auto zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    text.remove_prefix(start);

    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }

    std::size_t prefixLength = 0;
    if (IsHexPrefix(text, prefixLength)) {
        auto value = ReadDigits(text.substr(prefixLength), 16, 0xFFFFFFFFull);
        if (!value) return 0;
        // The digits give a 32-bit pattern; a minus sign negates the value it stands for.
        auto pattern = static_cast<std::uint32_t>(*value);
        // For example, -0x1 becomes the pattern 0xFFFFFFFF, read as -1, and 0xFFFFFFFF without a
        // sign also reads as -1.
        if (negative) pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    // The negative limit admits -2147483648; one past either limit returns 0.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    auto value = ReadDigits(text, 10, limit);
    if (!value) return 0;
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(*value))
                    : static_cast<std::int32_t>(*value);
}
