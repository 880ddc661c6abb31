#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "text/cp932.h"

namespace {

// Code page 932 bytes used below. The second byte of 表, ソ and 能 is 5C, the byte of "\".
#define HYO "\x95\x5C"               // 表
#define SO "\x83\x5C"                // ソ
#define NOU "\x94\x5C"               // 能
#define ZUMEN "\x90\x7D\x96\xCA"     // 図面

constexpr std::size_t npos = std::string_view::npos;

TEST(Cp932LeadByteTest, LeadRangesAreExact) {
    struct Case {
        unsigned char byte;
        bool lead;
    };
    const Case cases[] = {
        {0x5C, false}, {0x80, false}, {0x81, true},  {0x9F, true},  {0xA0, false},
        {0xB1, false}, {0xDF, false}, {0xE0, true},  {0xFC, true},  {0xFD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(cp932::IsLeadByte(c.byte), c.lead);
    }
}

TEST(Cp932PathTest, FindLastOfSkipsTrailBytes) {
    struct Case {
        std::string_view text;
        std::string_view characters;
        std::size_t expected;
    };
    const Case cases[] = {
        {"C:\\a\\b", "\\", 4},
        {"C:\\" HYO, "\\", 2},
        {HYO, "\\", npos},
        {"a:b.c", ".:", 3},
        {"", "\\", npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(cp932::FindLastOf(c.text, c.characters), c.expected);
    }
}

TEST(Cp932FindOnBoundaryTest, MatchesOnlyAtCharacterStarts) {
    struct Case {
        std::string_view text;
        std::string_view needle;
        std::size_t expected;
    };
    const Case cases[] = {
        {"abcabc", "ca", 2},
        {"abc", "x", npos},
        {"ab", "abc", npos},
        {"", "a", npos},
        // "\" inside 表 is passed over; the real one after it is found.
        {"C" HYO "\\x", "\\", 3},
        {HYO, "\\", npos},
        {HYO "b", "\\b", npos},
        // 83 83 is one character, so the "83 41" (ア) that straddles it is no match ...
        {"\x83\x83\x41", "\x83\x41", npos},
        // ... but the ア that follows it is.
        {"\x83\x83\x41\x83\x41", "\x83\x41", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " / " + ::testing::PrintToString(c.needle));
        EXPECT_EQ(cp932::FindOnBoundary(c.text, c.needle), c.expected);
    }
}

struct CaseFoldCase {
    const char* label;
    std::string_view a;
    std::string_view b;
    bool equal;
};

void PrintTo(const CaseFoldCase& c, std::ostream* out) { *out << c.label; }

class Cp932CaseFoldTest : public ::testing::TestWithParam<CaseFoldCase> {};

TEST_P(Cp932CaseFoldTest, EqualityIsSymmetricAndEqualTextsHashAlike) {
    const CaseFoldCase& c = GetParam();
    EXPECT_EQ(cp932::EqualIgnoringCase(c.a, c.b), c.equal);
    EXPECT_EQ(cp932::EqualIgnoringCase(c.b, c.a), c.equal);
    if (c.equal) {
        EXPECT_EQ(cp932::HashIgnoringCase(c.a), cp932::HashIgnoringCase(c.b));
    }
}

const CaseFoldCase kCaseFoldCases[] = {
    {"ascii letters fold", "C:\\Work\\PLAN.JWW", "c:\\work\\plan.jww", true},
    {"identical", "abc", "abc", true},
    {"empty", "", "", true},
    {"ascii non-letters stay apart", "[", "{", false},
    {"at sign and backquote stay apart", "@", "`", false},
    {"lengths differ", "plan", "plan.jww", false},
    {"empty against text", "", "a", false},
    {"full-width A", "\x82\x60", "\x82\x81", true},              // Ａ ａ
    {"full-width Z", "\x82\x79", "\x82\x9A", true},              // Ｚ ｚ
    {"full-width M", "\x82\x6C", "\x82\x8D", true},              // Ｍ ｍ
    {"full-width A is not ascii a", "\x82\x60", "a", false},     // Ａ a
    {"full-width A is not b", "\x82\x60", "\x82\x82", false},    // Ａ ｂ
    {"greek alpha", "\x83\x9F", "\x83\xBF", true},               // Α α
    {"greek omega", "\x83\xB6", "\x83\xD6", true},               // Ω ω
    {"greek alpha is not beta", "\x83\x9F", "\x83\xC0", false},  // Α β
    {"cyrillic a", "\x84\x40", "\x84\x70", true},                // А а
    {"cyrillic io", "\x84\x46", "\x84\x76", true},               // Ё ё
    {"cyrillic en", "\x84\x4E", "\x84\x7E", true},               // Н н
    {"cyrillic o across the gap", "\x84\x4F", "\x84\x80", true}, // О о
    {"cyrillic pe across the gap", "\x84\x50", "\x84\x81", true},// П п
    {"cyrillic ya", "\x84\x60", "\x84\x91", true},               // Я я
    {"cyrillic o is not 84 7F", "\x84\x4F", "\x84\x7F", false},
    {"cyrillic ya is not 84 90", "\x84\x60", "\x84\x90", false},
    // The trail bytes 41 and 61 are "A" and "a" in ASCII but ア and ヂ differ.
    {"trail bytes are not letters", "\x83\x41", "\x83\x61", false},  // ア ヂ
    {"trail byte after a letter", "x\x83\x41", "X\x83\x61", false},  // xア Xヂ
    {"ascii after double-byte", HYO "A.JWW", HYO "a.jww", true},     // 表A.JWW 表a.jww
    {"mixed path", "C:\\" ZUMEN "\\\x82\x60" "BC.JWW", "c:\\" ZUMEN "\\\x82\x81" "bc.jww", true},
    {"lone lead byte at the end", "ab\x83", "AB\x83", true},
};
INSTANTIATE_TEST_SUITE_P(Pairs, Cp932CaseFoldTest, ::testing::ValuesIn(kCaseFoldCases));

TEST(Cp932CaseFoldHashTest, FoldedFormsHashAlikeAndDifferentTextsUsuallyNot) {
    // Changing a letter's case must keep the hash; changing the letter must change it
    // (FNV over these short texts gives no collision).
    EXPECT_EQ(cp932::HashIgnoringCase("\x84\x4F\x83\x9F" "ABC"), cp932::HashIgnoringCase("\x84\x80\x83\xBF" "abc"));
    EXPECT_NE(cp932::HashIgnoringCase("\x83\x41"), cp932::HashIgnoringCase("\x83\x61"));
    EXPECT_NE(cp932::HashIgnoringCase("abc"), cp932::HashIgnoringCase("abd"));
    EXPECT_NE(cp932::HashIgnoringCase("ab"), cp932::HashIgnoringCase("ba"));
}

}  // namespace
