// The name of a copy's folder in application data, and the folder.txt that names the copy's
// folder in full. The expected hashes are FNV's published test vectors and, for folders,
// the same hash worked out over the UTF-16LE bytes in Python:
//   h = 0xcbf29ce484222325; for b in text.encode("utf-16-le"): h = ((h ^ b) * 0x100000001b3) % 2**64
#include <gtest/gtest.h>

#include <string>

#include "settings/program_folder_key.h"

namespace {

using namespace std::string_literals;

TEST(ProgramFolderKey, Fnv1a64GivesThePublishedTestVectors) {
    EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ull);
}

TEST(ProgramFolderKey, SixteenUpperCaseDigitsOfTheFoldersUtf16LeBytes) {
    struct Case {
        std::u16string folder;
        std::u16string key;
    };
    const Case cases[] = {
        {u"C:\\PROGRAM FILES\\QUILLMERE", u"6DFA1F122687C067"},
        {u"D:\\TOOLS", u"2532C1ABAEEADBCC"},
        {u"\\\\SERVER\\SHARE", u"652A76E967A9A9C1"},
        {u"C:\\", u"98D34E9FFBF1BC90"},
        // Full-width Latin, Greek and Cyrillic: both octets of a unit count.
        {u"C:\\\uFF24\uFF25\uFF33\uFF2B\\\u0395\u039B\u039B\u0386\u0394\u0391\\\u0414\u041E\u041C",
         u"40C742760F190F41"},
        // A character beyond the first plane goes in as its two surrogates.
        {u"C:\\\U00020B9F", u"1AB8EDAA077FD210"},
        // A hash whose leading digits are zeros keeps them: the FNV offset basis itself.
        {u"", u"CBF29CE484222325"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.folder));
        EXPECT_EQ(ProgramFolderKey(c.folder), c.key);
    }
}

TEST(ProgramFolderKey, ANoteIsTheFolderInUtf16WithAByteOrderMark) {
    // C:\図面 with 図 U+56F3 and 面 U+9762.
    const std::string note =
        "\xFF\xFE"
        "C\0:\0\\\0\xF3\x56\x62\x97\r\0\n\0"s;
    EXPECT_EQ(FolderNoteBytes(u"C:\\\u56F3\u9762"), note);
    EXPECT_EQ(FolderInNote(note), u"C:\\\u56F3\u9762");
    // A lone surrogate, which a name may hold, comes back whole.
    EXPECT_EQ(FolderInNote(FolderNoteBytes(u"C:\\\xD800x")), u"C:\\\xD800x");
}

TEST(ProgramFolderKey, ANoteReadsWithoutItsLineEndAndNotWithoutItsMark) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::u16string> folder;
    };
    const Case cases[] = {
        {"no line end, as an editor may leave it",
         "\xFF\xFE"
         "D\0:\0"s,
         u"D:"},
        {"only the mark", "\xFF\xFE"s, u""},
        {"no mark", "D\0:\0\r\0\n\0"s, std::nullopt},
        {"UTF-8", "D:\\\r\n"s, std::nullopt},
        {"half a unit at the end",
         "\xFF\xFE"
         "D\0:"s,
         std::nullopt},
        {"two lines",
         "\xFF\xFE"
         "D\0\r\0\n\0E\0\r\0\n\0"s,
         std::nullopt},
        {"empty", ""s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FolderInNote(c.bytes), c.folder);
    }
}

}  // namespace
