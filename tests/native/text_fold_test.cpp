#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/folded_search.h"
#include "text/text_fold.h"

namespace {

// Code page 932 bytes used below.
#define HYO "\x95\x5C"                           // 表: its trail byte is "\"
#define ZU "\x90\x7D"                            // 図: its trail byte is "}"
#define KATA_A "\x83\x41"                        // ア: its trail byte is "A"
#define HIRA_HEIMEN "\x82\xD6\x82\xA2\x82\xDF\x82\xF1"  // へいめん
#define KATA_HEIMEN "\x83\x77\x83\x43\x83\x81\x83\x93"  // ヘイメン
#define HALF_HEIMEN "\xCD\xB2\xD2\xDD"                  // ﾍｲﾒﾝ
#define HALF_HE "\xCD"                                  // ﾍ
#define HALF_VOICED "\xDE"                              // ﾞ
#define HALF_SEMI "\xDF"                                // ﾟ
#define KATA_BE "\x83\x78"                              // ベ
#define HIRA_HE "\x82\xD6"                              // へ
#define WIDE_SPACE "\x81\x40"                           // the ideographic space
#define VOICED_MARK "\x81\x4A"                          // ゛

struct FoldCase {
    std::string_view a;
    std::string_view b;
    bool equal;
};

TEST(TextFoldTest, FoldsCaseWidthAndKana) {
    const FoldCase cases[] = {
        // letter case, ASCII and full-width
        {"PLAN", "plan", true},
        {"\x82\x6F\x82\x8C\x82\x60\x82\x8E", "plan", true},  // Ｐｌ Ａｎ
        {"\x83\x9F", "\x83\xBF", true},                      // Α α
        {"\x84\x60", "\x84\x91", true},                      // Я я, across the gap at 84 7F
        {"plan", "plao", false},
        // width
        {"\x82\x51\x82\x4F\x82\x50\x82\x4F\x81\x5E", "2010/", true},  // ２０１０／
        {WIDE_SPACE, " ", true},
        {"\x81\x5F", "\\", true},          // ＼
        {"\x81\x8F", "\\", true},          // ￥, drawn for 5C on a Japanese system
        {"\xFA\x56", "'", true},           // ＇ of the IBM extensions
        {"\x81\x5B", "\xB0", true},        // ー and ｰ
        {"\x81\x42", "\xA1", true},        // 。 and ｡
        // kana
        {HIRA_HEIMEN, KATA_HEIMEN, true},
        {HALF_HEIMEN, KATA_HEIMEN, true},
        {HALF_HEIMEN, HIRA_HEIMEN, true},
        {"\x82\xDE", "\x83\x80", true},    // む ム, after the katakana's gap at 83 7F
        {"\x82\xF1", "\x83\x93", true},    // ん ン
        {"\x81\x55", "\x81\x53", true},    // ゞ ヾ
        {HIRA_HE, "\x83\x77", true},       // へ ヘ
        // voiced and semi-voiced marks
        {HALF_HE HALF_VOICED, KATA_BE, true},
        {HALF_HE HALF_VOICED, "\x82\xD7", true},  // べ
        {HALF_HE HALF_SEMI, "\x83\x79", true},    // ペ
        {HALF_HE HALF_VOICED, HIRA_HE, false},
        {"\xB3" HALF_VOICED, "\x83\x94", true},   // ｳﾞ ヴ
        {"\xDC" HALF_VOICED, "\x83\x8F" VOICED_MARK, true},  // ﾜﾞ has no joined form: ワ゛
        {"\xB1" HALF_SEMI, "\x83\x41\x81\x4B", true},        // ｱﾟ: ア゜
        // trail bytes that look like ASCII stay parts of their characters
        {KATA_A, "A", false},
        {HYO, "\\", false},
        {ZU, "}", false},
        {"", "", true},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + std::string(c.b));
        EXPECT_EQ(text_fold::Fold(c.a) == text_fold::Fold(c.b), c.equal);
    }
}

TEST(TextFoldTest, CharacterStartsSkipTrailBytesAndJoinedMarks) {
    struct Case {
        std::string_view text;
        std::size_t at;
        bool start;
    };
    const Case cases[] = {
        {"a" HYO "\\", 1, true},
        {"a" HYO "\\", 2, false},
        {"a" HYO "\\", 3, true},
        {"\x83\x81\x83\x93", 2, true},   // メン: the run of lead-range bytes pairs up
        {"\x83\x81\x83\x93", 1, false},
        {"\x83\x81\x83\x93", 3, false},
        {HALF_HE HALF_VOICED, 1, false},  // the mark is part of ﾍﾞ
        {"\xB1" HALF_VOICED, 1, true},    // ｱ takes no mark
        {"\x95\xB6" HALF_VOICED, 2, true},  // 文 then ﾞ: B6 is a trail byte here, not ｶ
        {"ab", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.at));
        EXPECT_EQ(text_fold::IsCharacterStart(c.text, c.at), c.start);
    }
}

TEST(FoldedSearchTest, FindsOnlyWholeCharacters) {
    struct Case {
        std::string_view text;
        std::string_view line;
        bool found;
    };
    const Case cases[] = {
        {"plan", "2010/05/12 08:00:00 - PLAN_1.jww", true},
        {"PLAN", "C:\\x\\plan", true},
        {"o", "\x82\x6F", false},
        {"\x82\x81", "x\x82\x60", true},   // ａ finds Ａ after an ASCII byte
        {"a", KATA_A, false},
        {"A", "\x83\x40" KATA_A, false},   // ァア: neither trail starts a character
        {"\\", HYO, false},
        {"\\", HYO "\\", true},
        {"}", ZU, false},
        {"z", "\x94\x7A", false},          // 配
        {"ab", "aab", true},
        {"ab", "a", false},
        {"b", "ab\x82", true},             // a lead byte left alone at the end
        {HALF_HEIMEN, "\x95\xBD\x96\xCA" ZU HIRA_HEIMEN, true},  // 平面図へいめん
        {KATA_HEIMEN, HALF_HEIMEN, true},
        {HIRA_HEIMEN, "x" HALF_HEIMEN "x", true},
        {HALF_HE, HALF_HE HALF_VOICED, false},   // ﾍ does not find ﾍﾞ
        {HALF_HE, HIRA_HE, true},
        {HALF_HE HALF_VOICED, KATA_BE, true},
        {KATA_BE, "a" HALF_HE HALF_VOICED "b", true},
        {HALF_VOICED, HALF_HE HALF_VOICED, false},  // the mark belongs to ﾍﾞ
        {VOICED_MARK, "\xB1" HALF_VOICED, true},    // but stands alone after ｱ
        {"\xB6", "\xB6\xB0", true},                  // ｶ finds ｶｰ
        {WIDE_SPACE "b", "a b", true},
        {"\x82\x51\x82\x4F\x82\x50\x82\x4F\x81\x5E\x82\x4F\x82\x54", "2010/05/12 08:00:00", true},
        {"", "", true},
        {"a", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::string(c.line));
        EXPECT_EQ(FoldedSearch(c.text).FoundIn(c.line), c.found);
    }
}

TEST(FoldedSearchTest, NarrowsWhenTheWiderTextLiesWithin) {
    struct Case {
        std::string_view text;
        std::string_view wider;
        bool narrows;
    };
    const Case cases[] = {
        {"abc", "ab", true},
        {"abc", "bc", true},
        {"abc", "b", true},
        {"PLAN", "pl", true},
        {"ab", "abc", false},
        {"ac", "ab", false},
        {"\xB6" HALF_VOICED, "\xB6", false},  // ｶﾞ is not ｶ typed on: ガ is not カ
        {"x", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::string(c.wider));
        EXPECT_EQ(FoldedSearch(c.text).Narrows(FoldedSearch(c.wider)), c.narrows);
    }
}

// The search looks for the first character's bytes sixteen at a time and folds only
// there; it must find just what a search through the whole folded line finds. Lines of
// bytes that make trouble (lead bytes in runs, trails that look like ASCII, half-width
// kana and their marks) and of lengths about and across sixteen.
TEST(FoldedSearchTest, FindsWhatTheWholeFoldedLineHolds) {
    const unsigned char alphabet[] = {'a', 'A', 'p', '\\', '@', ' ', 0x81, 0x82, 0x83, 0x95, 0x40,
                                      0x5C, 0x60, 0x6F, 0x8F, 0x90, 0xB6, 0xCD, 0xDE, 0xDF, 0xE0};
    std::mt19937 random(7);
    auto randomText = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(alphabet[random() % std::size(alphabet)]);
        return text;
    };
    // A search is made once a text and tried on many lines, as the filter does: making one
    // weighs every form of its first character, which under a sanitizer is what would cost.
    constexpr int kTexts = 2000, kLinesEach = 20;
    int found = 0;
    for (int round = 0; round < kTexts; ++round) {
        std::vector<std::string> lines;
        for (int i = 0; i < kLinesEach; ++i) lines.push_back(randomText(random() % 48));
        // Half the texts are taken from a line of their own round, so that many are found.
        std::string text = randomText(1 + random() % 3);
        if (round % 2 == 0 && !lines[0].empty()) {
            const std::size_t from = random() % lines[0].size();
            text = lines[0].substr(from, 1 + random() % 4);
        }
        const auto folded = text_fold::Fold(text);
        const FoldedSearch search(text);
        for (const std::string& line : lines) {
            const auto foldedLine = text_fold::Fold(line);
            const bool expected =
                std::search(foldedLine.begin(), foldedLine.end(), folded.begin(), folded.end()) != foldedLine.end();
            found += expected;
            ASSERT_EQ(search.FoundIn(line), expected) << "round " << round << ", line " << line;
        }
    }
    EXPECT_GT(found, kTexts / 4);  // the cases did reach the matching path
}

}  // namespace
