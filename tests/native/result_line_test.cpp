#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "results/result_line.h"

namespace {

#define HYO "\x95\x5C"                 // 表
#define ZUMEN "\x90\x7D\x96\xCA"       // 図面
#define HEIMENZU "\x95\xBD\x96\xCA\x90\x7D"  // 平面図
#define SEPARATOR "\x20\x84\xAA\x84\xAA\x20"  // " ━━ "

constexpr LocalStamp kStamp{2004, 3, 9, 7, 5, 2};
constexpr DateTimeSeparators kSlashColon{'/', ':'};

TEST(BuildResultLineTest, WorkedExample) {
    const std::string line = BuildResultLine(kStamp, kSlashColon, HEIMENZU ".jww", "C:\\" ZUMEN "\\");

    const std::string expected = "2004/03/09 07:05:02 - " HEIMENZU ".jww" + std::string(28, ' ') +
                                 SEPARATOR "C:\\" ZUMEN "\\" HEIMENZU ".jww";
    EXPECT_EQ(line, expected);
    EXPECT_EQ(line.size(), 84u);
}

struct NameWidthCase {
    const char* label;
    std::string name;
    std::size_t separatorAt;  // 0-based byte where " ━━ " begins
};

void PrintTo(const NameWidthCase& c, std::ostream* out) { *out << c.label; }

class ResultLineNameWidthTest : public ::testing::TestWithParam<NameWidthCase> {};

// The name column is padded to byte 60; a name that fills it or runs past it pushes the
// separator along and gets no padding.
TEST_P(ResultLineNameWidthTest, NameColumnPadsToByteSixty) {
    const NameWidthCase& c = GetParam();
    const std::string folder = "D:\\" HYO "\\";
    const std::string line = BuildResultLine(kStamp, kSlashColon, c.name, folder);

    ASSERT_EQ(line.size(), c.separatorAt + 6 + folder.size() + c.name.size());
    EXPECT_EQ(line.substr(0, 22), "2004/03/09 07:05:02 - ");
    EXPECT_EQ(line.substr(22, c.name.size()), c.name);
    const std::size_t padEnd = c.separatorAt;
    EXPECT_EQ(line.substr(22 + c.name.size(), padEnd - 22 - c.name.size()),
              std::string(padEnd - 22 - c.name.size(), ' '));
    EXPECT_EQ(line.substr(c.separatorAt, 6), SEPARATOR);
    EXPECT_EQ(line.substr(c.separatorAt + 6), folder + c.name);
}

std::string Repeat(std::string_view unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ResultLineNameWidthTest,
    ::testing::Values(NameWidthCase{"one byte", "a", 60},
                      NameWidthCase{"37 bytes", std::string(33, 'a') + ".jww", 60},
                      NameWidthCase{"38 bytes", std::string(34, 'a') + ".jww", 60},
                      NameWidthCase{"39 bytes", std::string(35, 'a') + ".jww", 61},
                      NameWidthCase{"40 bytes", std::string(36, 'a') + ".jww", 62},
                      // Seventeen 表 (each 95 5C) and ".jww": 38 bytes.
                      NameWidthCase{"17 double-byte characters", Repeat(HYO, 17) + ".jww", 60}));

TEST(BuildResultLineTest, NumbersArePaddedAndSeparatorsFollowSettings) {
    struct Case {
        std::optional<LocalStamp> stamp;
        DateTimeSeparators separators;
        std::string_view expectedStart;
    };
    const Case cases[] = {
        {kStamp, {'-', ':'}, "2004-03-09 07:05:02 - "},
        // A time the system could not give as a date: the columns stay, no date is claimed.
        {std::nullopt, kSlashColon, "\?\?\?\?/\?\?/\?\? \?\?:\?\?:\?\? - "},
        {std::nullopt, {'.', '.'}, "\?\?\?\?.\?\?.\?\? \?\?.\?\?.\?\? - "},
        {kStamp, {'.', '.'}, "2004.03.09 07.05.02 - "},
        {LocalStamp{1980, 1, 1, 0, 0, 0}, kSlashColon, "1980/01/01 00:00:00 - "},
        {LocalStamp{2107, 12, 31, 23, 59, 58}, kSlashColon, "2107/12/31 23:59:58 - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expectedStart));
        const std::string line = BuildResultLine(c.stamp, c.separators, "x.jww", "C:\\");
        EXPECT_EQ(line.substr(0, c.expectedStart.size()), c.expectedStart);
        EXPECT_EQ(line.size(), 60u + 6u + 3u + 5u);
    }
}

TEST(SeparatorsFromSettingsTest, TakesOneSingleByteCharacterElseDefaults) {
    struct Case {
        std::string_view date, time;
        char expectedDate, expectedTime;
    };
    const Case cases[] = {
        {"-", ".", '-', '.'},
        {"/", ":", '/', ':'},
        {"--", "::", '/', ':'},
        {"", "", '/', ':'},
        {"\x81\x5E", "\x81\x46", '/', ':'},  // ／ ： (double-byte)
        {"\x81", "\xE0", '/', ':'},          // a lone lead byte
        {std::string_view("\0", 1), std::string_view("\0", 1), '/', ':'},
        {"\xB0", "-", '\xB0', '-'},          // ｰ is a single-byte character
        {"-", "", '-', ':'},
        {"", ".", '/', '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.date) + " " + ::testing::PrintToString(c.time));
        const DateTimeSeparators separators = SeparatorsFromSettings(c.date, c.time);
        EXPECT_EQ(separators.date, c.expectedDate);
        EXPECT_EQ(separators.time, c.expectedTime);
    }
}

TEST(StampOfLineTest, GivesTheStampOfABuiltLineOnly) {
    struct Case {
        const char* what;
        std::string line;
        std::string_view stamp;
    };
    const Case cases[] = {
        {"a built line", BuildResultLine(kStamp, kSlashColon, "a.jww", "C:\\"), "2004/03/09 07:05:02"},
        {"regional separators", BuildResultLine(kStamp, {'-', '.'}, "a.jww", "C:\\"), "2004-03-09 07.05.02"},
        {"no stamp", BuildResultLine(std::nullopt, kSlashColon, "a.jww", "C:\\"), "\?\?\?\?/\?\?/\?\? \?\?:\?\?:\?\?"},
        {"no dash after the stamp", "2004/03/09 07:05:02 a.jww" SEPARATOR "C:\\a.jww", ""},
        {"shorter than stamp and dash", "2004/03/09 07:05:02 -", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StampOfLine(c.line), c.stamp);
    }
}

// The sort orders stamps by these numbers: a misread digit or separator puts a line among
// the wrong date's.
TEST(ReadStampOfLineTest, ReadsDigitsAndSeparatorsOfAStampOnly) {
    constexpr std::uint64_t kSlashesAndColons = 0x2F2F203A3Aull;  // "//" " " "::"
    struct Case {
        const char* what;
        std::string line;
        std::optional<StampNumbers> expected;
    };
    const Case cases[] = {
        {"a built line", BuildResultLine(kStamp, kSlashColon, "a.jww", "C:\\"),
         StampNumbers{20040309070502ull, kSlashesAndColons}},
        {"regional separators", BuildResultLine(kStamp, {'-', '.'}, "a.jww", "C:\\"),
         StampNumbers{20040309070502ull, 0x2D2D202E2Eull}},
        {"the oldest a file system holds", BuildResultLine(LocalStamp{1601, 1, 1, 0, 0, 0}, kSlashColon, "a", "C:\\"),
         StampNumbers{16010101000000ull, kSlashesAndColons}},
        {"no stamp: before every date", BuildResultLine(std::nullopt, kSlashColon, "a.jww", "C:\\"),
         StampNumbers{0, kSlashesAndColons}},
        {"the stamp alone, no dash", "2004/03/09 07:05:02", StampNumbers{20040309070502ull, kSlashesAndColons}},
        {"partly unknown", "2004/03/?? 07:05:02 - a.jww", std::nullopt},
        {"a digit where a separator stands", "2004003/09 07:05:02 - a.jww", std::nullopt},
        {"a letter among the digits", "2004/0a/09 07:05:02 - a.jww", std::nullopt},
        {"shorter than a stamp", "2004/03/09 07:05:0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<StampNumbers> read = ReadStampOfLine(c.line);
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (!read) continue;
        EXPECT_EQ(read->digits, c.expected->digits);
        EXPECT_EQ(read->separators, c.expected->separators);
    }
}

TEST(LeadingPartOfLineTest, IsTheStampDashAndNameOfABuiltLineAndElseTheWholeLine) {
    const LocalStamp stamp{2010, 1, 1, 0, 0, 0};
    const std::string longName(70, 'n');
    struct Case {
        std::string name, folder;
    };
    // A name whose last byte of a double-byte character is a backslash byte (0x5C).
    const std::string table = "\x95\x5C.jww";
    for (const Case& c : {Case{"a.jww", "C:\\"}, Case{longName + ".jww", "C:\\x\\"}, Case{table, "C:\\y\\"}}) {
        std::string line = BuildResultLine(stamp, {}, c.name, c.folder);
        std::size_t pathStart = line.size() - c.folder.size() - c.name.size();
        EXPECT_EQ(LeadingPartOfLine(line, pathStart), line.substr(0, kStampAndDashLength + c.name.size())) << c.name;
    }
    const std::string odd = "not a result line at all";
    EXPECT_EQ(LeadingPartOfLine(odd, 0), odd);
    std::string built = BuildResultLine(stamp, {}, "a.jww", "C:\\");
    EXPECT_EQ(LeadingPartOfLine(built, built.size() + 1), built) << "a path start past the end";
}

}  // namespace
