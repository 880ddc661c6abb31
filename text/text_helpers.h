#pragma once
// Two small text helpers shared by the whole program.

#include <cstdint>
#include <string>
#include <string_view>

// A run of `count` blanks; empty for a count of 0 or less.
std::string Spaces(std::int32_t count);

// The whole number that `text` denotes (decimal, or hexadecimal after "$", "x" or "0x"),
// or 0 for any text that is not exactly such a number within 32 bits.
std::int32_t TextToInt(std::string_view text);
