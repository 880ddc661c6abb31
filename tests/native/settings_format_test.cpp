/*
 * Checks FormatSettings and ParseSettings against a settings file of fourteen CRLF-ended lines:
 * left, top, width and height as decimal numbers, then ten folder lines in code page 932. The
 * writer is held to exact bytes. The reader gets short, long and oddly ended files, lone CRs, NULs
 * and unreadable numbers, and must land on fixed field values. A last test saves, loads and saves
 * again to show that the two directions agree, and every comparison goes through Fields so that
 * each field shows in a failure message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>

#include "settings/settings_format.h"

namespace {

using namespace std::string_literals;

// The fields side by side, so that a failure prints every one of them.
auto Fields(const StoredSettings& s) { return std::make_tuple(s.left, s.top, s.width, s.height, s.folders); }

// Joins `times` copies of text; a count of zero or less gives an empty string.
std::string Repeat(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// What a StoredSettings with every folder empty is written as after its four bounds lines: ten
// folder lines, each just a CRLF.
const std::string kTenEmptyLines = Repeat("\r\n", 10);

// ソ in code page 932: its second byte is 5C, the byte of "\".
const std::string kKatakanaSo = "\x83\x5C";

// C:\図面\ in code page 932.
const std::string kDrawingsFolder = "C:\\"s + "\x90\x7D" + "\x96\xCA" + "\\";

// Sets folders 0 and 2, the first and third folder lines; the other folders stay empty and come
// out as bare CRLFs.
StoredSettings WorkedExample() {
    StoredSettings settings;
    settings.left = 192;
    settings.top = 107;
    settings.width = 696;
    settings.height = 480;
    settings.folders[0] = kDrawingsFolder;
    settings.folders[2] = "D:\\Work\\jww\\";
    return settings;
}

// The file of the designed window with folder boxes 1 and 3 filled, byte for byte.
const std::string kWorkedExampleBytes =
    "\x31\x39\x32\x0D\x0A"
    "\x31\x30\x37\x0D\x0A"
    "\x36\x39\x36\x0D\x0A"
    "\x34\x38\x30\x0D\x0A"
    "\x43\x3A\x5C\x90\x7D\x96\xCA\x5C\x0D\x0A"
    "\x0D\x0A"
    "\x44\x3A\x5C\x57\x6F\x72\x6B\x5C\x6A\x77\x77\x5C\x0D\x0A"
    "\x0D\x0A\x0D\x0A\x0D\x0A\x0D\x0A\x0D\x0A\x0D\x0A\x0D\x0A"s;

TEST(SettingsFormat, WorkedExampleIsWrittenByteForByte) {
    // Checks the literal's own length first and stops there, so a mistyped expectation does not
    // show up as a formatter failure.
    ASSERT_EQ(kWorkedExampleBytes.size(), 60u);
    EXPECT_EQ(FormatSettings(WorkedExample()), kWorkedExampleBytes);
}

TEST(SettingsFormat, WorkedExampleReadsBackAsWritten) {
    // The same bytes read back into every field, so the worked example holds in both directions.
    EXPECT_EQ(Fields(ParseSettings(kWorkedExampleBytes)), Fields(WorkedExample()));
}

// Only top is set in each case; left, width and height are written as "0", so the expected file is
// "0", the case's line, two more "0" lines and ten empty ones. The smallest int32 is included
// because its magnitude does not fit in an int32.
TEST(SettingsFormat, NumbersArePlainDecimalWithAMinusSignOnlyWhenNegative) {
    struct Case {
        std::int32_t value;
        const char* line;
    };
    const Case cases[] = {
        {0, "0\r\n"},
        {7, "7\r\n"},
        {-8, "-8\r\n"},
        {1920, "1920\r\n"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647\r\n"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StoredSettings settings;
        settings.top = c.value;
        EXPECT_EQ(FormatSettings(settings), "0\r\n"s + c.line + "0\r\n0\r\n" + kTenEmptyLines);
    }
}

struct ParseCase {
    const char* label;
    std::string bytes;
    StoredSettings expected;
};

StoredSettings Bounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    StoredSettings settings;
    settings.left = left;
    settings.top = top;
    settings.width = width;
    settings.height = height;
    return settings;
}

StoredSettings WithFolder(StoredSettings settings, int index, std::string text) {
    settings.folders[static_cast<std::size_t>(index)] = std::move(text);
    return settings;
}

// Four bounds lines, nine empty folder lines, then `lastFolder` as line 14 and whatever follows.
std::string FourteenLines(std::string_view lastFolder, std::string_view after) {
    // With lastFolder "E:\" and nothing after, this gives thirteen CRLF-ended lines and an unended
    // fourteenth, which the reader still takes as folders[9].
    return "1\r\n2\r\n3\r\n4\r\n" + Repeat("\r\n", 9) + std::string(lastFolder) + std::string(after);
}

TEST(SettingsFormat, ReadsEveryKindOfFileTheWayItsLinesFall) {
    // The length is 3 + 200 + 100 + 1 = 304 bytes. The expected value keeps all of them, so
    // neither a 255-byte cut nor the 5C trail bytes of the repeated katakana may split the text.
    const std::string longFolder = "C:\\" + Repeat(kKatakanaSo, 100) + std::string(100, 'a') + "\\";  // 304 bytes
    // Worked cases: "1\r2\r3\r4\r" has no LF, so it is one line that reads as 1234 once its CRs
    // are dropped. "$C0" and "x6B" read as hexadecimal 192 and 107, while the empty line and " 12
    // " (with its trailing blank) read as 0. Lines past the fourteenth are ignored.
    const ParseCase cases[] = {
        {"empty file", "", Bounds(0, 0, 0, 0)},
        {"four lines", "10\r\n20\r\n300\r\n400\r\n", Bounds(10, 20, 300, 400)},
        {"four lines, the last one unended", "10\r\n20\r\n300\r\n400", Bounds(10, 20, 300, 400)},
        {"two lines: the missing bounds read as 0", "10\r\n20\r\n", Bounds(10, 20, 0, 0)},
        {"line ends of LF alone", "192\n107\n696\n480\n" + kDrawingsFolder + "\n\nD:\\Work\\jww\\\n", WorkedExample()},
        // With CRs alone there is no line end at all: one line 1 with its CRs left out.
        {"line ends of CR alone", "1\r2\r3\r4\r", Bounds(1234, 0, 0, 0)},
        {"the worked example with CR alone", "192\r107\r696\r480\r" + kDrawingsFolder + "\r\rD:\\Work\\jww\\\r", Bounds(0, 0, 0, 0)},
        {"a lone CR inside a line is dropped", "1\r2\r\n5\r\n6\r\n7\r\nC:\\a\rb\\\r\n", WithFolder(Bounds(12, 5, 6, 7), 0, "C:\\ab\\")},
        {"CR CR LF is one line end", "1\r\r\n2\r\r\n3\r\r\n4\r\r\nC:\\\r\r\n", WithFolder(Bounds(1, 2, 3, 4), 0, "C:\\")},
        {"a folder text over 255 bytes", "1\r\n2\r\n3\r\n4\r\n" + longFolder + "\r\n", WithFolder(Bounds(1, 2, 3, 4), 0, longFolder)},
        {"negative positions", "-8\r\n-31\r\n1296\r\n1040\r\n", Bounds(-8, -31, 1296, 1040)},
        {"the most negative position", "-2147483648\r\n-1\r\n", Bounds(std::numeric_limits<std::int32_t>::min(), -1, 0, 0)},
        {"bounds in hexadecimal or unreadable", "$C0\r\nx6B\r\n\r\n 12 \r\n", Bounds(192, 107, 0, 0)},
        {"blanks around a folder are kept", "1\r\n2\r\n3\r\n4\r\n  C:\\x \r\n", WithFolder(Bounds(1, 2, 3, 4), 0, "  C:\\x ")},
        {"fourteen lines, the last one unended", FourteenLines("E:\\", ""), WithFolder(Bounds(1, 2, 3, 4), 9, "E:\\")},
        {"fifteen and more lines", FourteenLines("E:\\", "\r\nF:\\\r\n99\r\n"), WithFolder(Bounds(1, 2, 3, 4), 9, "E:\\")},
        // A box's text ends at its first NUL; a bounds line is read up to it.
        {"a NUL inside a line", "480\0junk\r\n2\r\n3\r\n4\r\nC:\\a\0b\\\r\n"s, WithFolder(Bounds(480, 2, 3, 4), 0, "C:\\a")},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Fields(ParseSettings(c.bytes)), Fields(c.expected));
    }
}

// Mixes negative bounds, a folder text padded with blanks, a share path with 150 two-byte
// characters and the last folder box, so that each must survive a round trip.
TEST(SettingsFormat, SaveLoadSaveGivesTheSameBytes) {
    StoredSettings settings = Bounds(-1288, -8, 1296, 1040);
    settings.folders[0] = kDrawingsFolder;
    settings.folders[1] = "  not a folder  ";
    settings.folders[4] = "\\\\server\\share\\" + Repeat(kKatakanaSo, 150) + "\\";
    settings.folders[9] = "D:\\Work\\jww\\";

    const std::string saved = FormatSettings(settings);
    const StoredSettings loaded = ParseSettings(saved);
    EXPECT_EQ(Fields(loaded), Fields(settings));
    // Formatting what was loaded must give the saved bytes again, so anything the reader keeps is
    // written back the same way.
    EXPECT_EQ(FormatSettings(loaded), saved);
}

}  // namespace
