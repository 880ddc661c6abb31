/*
 * Tests Spaces and TextToInt. TextToInt runs as one parameterized test over two tables: texts it
 * must read, each giving a non-zero value, and texts it must reject, each giving 0. A readable
 * text has optional leading blanks, at most one sign, then decimal digits or hexadecimal after $,
 * x, X or 0x, and reading stops at the first NUL. Anything else, or a value beyond the int32 range
 * or beyond 32 hexadecimal bits, gives 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "text/text_helpers.h"

namespace {

// Any count below one, down to the smallest int32, yields an empty string.
TEST(SpacesTest, GivesExactlyCountBlanksAndNothingForZeroOrLess) {
    struct Case {
        std::int32_t count;
        std::size_t expectedLength;
    };
    const Case cases[] = {
        {1, 1},
        {38, 38},
        {0, 0},
        {-1, 0},
        {std::numeric_limits<std::int32_t>::min(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::string blanks = Spaces(c.count);
        EXPECT_EQ(blanks, std::string(c.expectedLength, ' '));
    }
}

struct TextToIntCase {
    const char* label;
    std::string_view text;
    std::int32_t expected;
};

// Lets gtest name each parameter by its label instead of printing the struct's bytes.
void PrintTo(const TextToIntCase& c, std::ostream* out) { *out << c.label; }

class TextToIntTest : public ::testing::TestWithParam<TextToIntCase> {};

TEST_P(TextToIntTest, ReadsWholeTextOrGivesZero) {
    const TextToIntCase& c = GetParam();
    EXPECT_EQ(TextToInt(c.text), c.expected);
}

// Texts that are a number, each giving a non-zero value so that a reader that
// gives up on them cannot pass.
const TextToIntCase kReadable[] = {
    {"plain decimal", "12", 12},
    {"ten", "10", 10},
    {"leading zero", "012", 12},
    {"many leading zeros", "00000000000000000000012", 12},
    {"plus sign", "+12", 12},
    {"minus sign", "-12", -12},
    {"leading blanks", "   12", 12},
    {"blanks before sign", "  -7", -7},
    {"largest int32", "2147483647", 2147483647},
    {"smallest int32", "-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"smallest int32 with leading zeros", "-0002147483648", std::numeric_limits<std::int32_t>::min()},
    {"dollar upper hex", "$1F", 31},
    {"dollar lower hex", "$1f", 31},
    {"x prefix", "x1F", 31},
    {"X prefix", "X1F", 31},
    {"0x prefix", "0x1F", 31},
    {"0X prefix", "0X1F", 31},
    {"hex with blanks before", "  $1F", 31},
    {"minus before hex", "-$1F", -31},
    {"hex all ones is minus one", "$FFFFFFFF", -1},
    {"hex top bit only", "$80000000", std::numeric_limits<std::int32_t>::min()},
    {"hex largest positive", "0x7FFFFFFF", 2147483647},
    {"hex leading zeros do not count", "$000000000FF", 255},
    {"hex nine digits with leading zero", "0x0FFFFFFFF", -1},
    {"read up to zero byte", std::string_view("12\0abc", 6), 12},
    {"blanks then number then zero byte", std::string_view(" -5\0 9", 6), -5},
};
// Hexadecimal takes any 32-bit pattern and reads it as an int32, so "$FFFFFFFF" is -1 and
// "$80000000" is the smallest int32. Decimal must stay within the int32 range.
INSTANTIATE_TEST_SUITE_P(Readable, TextToIntTest, ::testing::ValuesIn(kReadable));

// Every case here yields 0. Blanks are allowed only before the sign or number, so tabs, trailing
// blanks and blanks after a sign or prefix spoil the text. A second sign, trailing letters,
// full-width digits, and values one past either end of int32 or past 32 hexadecimal bits also give
// 0.
const TextToIntCase kUnreadable[] = {
    {"empty", "", 0},
    {"blanks only", "    ", 0},
    {"zero byte first", std::string_view("\0" "12", 3), 0},
    {"lone plus", "+", 0},
    {"lone minus", "-", 0},
    {"lone dollar", "$", 0},
    {"lone x", "x", 0},
    {"lone 0x", "0x", 0},
    {"sign then lone prefix", "-$", 0},
    {"tab before digits", "\t12", 0},
    {"blank between sign and digits", "- 12", 0},
    {"two signs", "+-12", 0},
    {"two minus signs", "--12", 0},
    {"trailing blank", "12 ", 0},
    {"blank inside", "1 2", 0},
    {"decimal fraction", "1.5", 0},
    {"exponent", "1e3", 0},
    {"letters after digits", "12abc", 0},
    {"hex digits without prefix", "1F", 0},
    {"blank after hex prefix", "$ 1F", 0},
    {"sign after hex prefix", "$-1F", 0},
    {"non-hex digit", "0x1G", 0},
    {"doubled zero before x", "00x1F", 0},
    {"hex with trailing blank", "$1F ", 0},
    {"full-width digits", "\x82\x50\x82\x51", 0},  // １２
    {"one past largest int32", "2147483648", 0},
    {"one past smallest int32", "-2147483649", 0},
    {"far too large decimal", "99999999999999999999999", 0},
    {"hex one past 32 bits", "$100000000", 0},
    {"hex far too large", "0xFFFFFFFFFFFFFFFFFFFF", 0},
};
INSTANTIATE_TEST_SUITE_P(Unreadable, TextToIntTest, ::testing::ValuesIn(kUnreadable));

}  // namespace
