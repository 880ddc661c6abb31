#include "text/line_width.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A proportional font: "i" 3, "W" 11, "\\" 5, half-width katakana 6, other single bytes 7,
// double-byte characters 13.
cp932::LineWidth Proportional() {
    std::array<int, 256> widths{};
    widths.fill(7);
    widths['i'] = 3;
    widths['W'] = 11;
    widths['\\'] = 5;
    for (int byte = 0xA1; byte <= 0xDF; ++byte) widths[static_cast<std::size_t>(byte)] = 6;
    return {widths, 13};
}

// A fixed-pitch one: every single byte 6, every double-byte character 12.
cp932::LineWidth FixedPitch() {
    std::array<int, 256> widths{};
    widths.fill(6);
    return {widths, 12};
}

TEST(LineWidthTest, AddsEachCharactersWidthReadingDoubleByteCharactersWhole) {
    const cp932::LineWidth proportional = Proportional();
    const cp932::LineWidth fixed = FixedPitch();
    struct Case {
        const char* what;
        std::string line;
        int proportional, fixed;
    };
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"ASCII by character", "iW x", 3 + 11 + 7 + 7, 4 * 6},
        // 表 is 95 5C: its second byte is no backslash.
        {"double-byte with a 5C second byte", "\x95\x5c\\", 13 + 5, 3 * 6},
        // ｱ (B1) and ｲ (B2) are single bytes; 図 (90 7D) one character.
        {"half-width katakana beside a kanji", "\xb1\xb2\x90\x7d", 6 + 6 + 13, 4 * 6},
        {"a path", "C:\\\x90\x7d\x96\xca\\W.jww", 7 + 7 + 5 + 13 + 13 + 5 + 11 + 7 + 7 + 7 + 7, 13 * 6},
        {"a lead byte cut off at the end", "i\x90", 3 + 6, 2 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(proportional.Of(c.line), c.proportional);
        EXPECT_EQ(fixed.Of(c.line), c.fixed);
    }
}

TEST(LineWidthTest, NoFontMeasuredGivesZero) {
    EXPECT_EQ(cp932::LineWidth().Of("C:\\drawings\\a.jww"), 0);
}

}  // namespace
