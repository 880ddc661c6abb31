/*
 * Tests the UTF-16 helpers: comparing and hashing while ignoring letter case, splitting off a
 * path's folder part and trailing backslash, giving a program path the .dat extension for its
 * settings file, and appending UTF-8. Each test walks a table of cases under SCOPED_TRACE, so a
 * failure names its case.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

namespace {

// Each pair is compared both ways round, and pairs that compare equal must also hash alike. Case
// folding covers ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and full-width Latin, one
// letter to one letter. Final sigma and dotless i are not folded, and the division and
// multiplication signs stay distinct.
TEST(Utf16, LetterCaseIsIgnoredForTheScriptsItKnows) {
    struct Case {
        const char* what;
        std::u16string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"ASCII", u"C:\\Draw\\Plan.jww", u"c:\\DRAW\\plan.JWW", true},
        {"Latin-1", u"Caf\u00E9 \u00FE", u"CAF\u00C9 \u00DE", true},
        {"y with diaeresis", u"\u00FF", u"\u0178", true},
        {"Latin Extended-A, lower case odd", u"\u0101\u0133\u014B", u"\u0100\u0132\u014A", true},
        {"Latin Extended-A, lower case even", u"\u013A\u017E", u"\u0139\u017D", true},
        {"Greek", u"\u03B1\u03C9", u"\u0391\u03A9", true},
        {"Cyrillic", u"\u0430\u044F\u0451", u"\u0410\u042F\u0401", true},
        {"full-width Latin", u"\uFF41\uFF5A", u"\uFF21\uFF3A", true},
        {"Hangul has no case", u"\uAC00.jww", u"\uB098.jww", false},
        {"different letters", u"a.jww", u"b.jww", false},
        {"division sign is no letter", u"\u00F7", u"\u00D7", false},
        {"final sigma is left as it stands", u"\u03C2", u"\u03A3", false},
        {"dotless i is left as it stands", u"\u0131", u"I", false},
        {"a longer text", u"ab", u"abc", false},
        {"both empty", u"", u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf16::EqualIgnoringCase(c.a, c.b), c.equal);
        EXPECT_EQ(utf16::EqualIgnoringCase(c.b, c.a), c.equal);
        if (c.equal) {
            EXPECT_EQ(utf16::HashIgnoringCase(c.a), utf16::HashIgnoringCase(c.b));
        }
    }
    // Checks one pair of unequal texts hashes apart, so a hash that gave the same value for
    // everything would fail.
    EXPECT_NE(utf16::HashIgnoringCase(u"\uAC00.jww"), utf16::HashIgnoringCase(u"\uB098.jww"));
}

// FolderPart keeps everything up to and including the last backslash or drive colon, so "C:x"
// gives "C:" and a text with neither gives an empty result. LessTrailingBackslash drops one
// trailing backslash but leaves a root such as "C:\" or "\" whole. The ideographic space U+3000
// after the last backslash counts as a name, not a separator.
TEST(Utf16, FolderPartAndTrailingBackslash) {
    struct Case {
        std::u16string_view text, folderPart, lessTrailingBackslash;
    };
    const Case cases[] = {
        {u"C:\\\uB3C4\\\uBA74\\", u"C:\\\uB3C4\\\uBA74\\", u"C:\\\uB3C4\\\uBA74"},
        {u"D:\\Work\\jww", u"D:\\Work\\", u"D:\\Work\\jww"},
        {u"C:\\\u8868\\\u3000", u"C:\\\u8868\\", u"C:\\\u8868\\\u3000"},
        {u"C:\\", u"C:\\", u"C:\\"},
        {u"C:x", u"C:", u"C:x"},
        {u"\\", u"\\", u"\\"},
        {u"abc", u"", u"abc"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(utf16::FolderPart(c.text), c.folderPart);
        EXPECT_EQ(utf16::LessTrailingBackslash(c.text), c.lessTrailingBackslash);
    }
    EXPECT_EQ(utf16::LessTrailingBackslash(u"C:\\Work\\"), u"C:\\Work");
    EXPECT_TRUE(utf16::EndsWithSeparator(u"D:\\\uB3C4\\"));
    // A forward slash counts as a separator here too.
    EXPECT_TRUE(utf16::EndsWithSeparator(u"D:/x/"));
    EXPECT_FALSE(utf16::EndsWithSeparator(u"D:\\\u8868"));
    EXPECT_FALSE(utf16::EndsWithSeparator(u""));
}

// The settings file beside the program: only an extension of the program's own name gives way.
TEST(Utf16, ChangeExtensionToDatReplacesOnlyAnExtensionOfTheName) {
    struct Case {
        std::u16string_view input, expected;
    };
    // Only a dot after the last backslash or colon starts an extension, so "D:x.y" becomes
    // "D:x.dat". In "D:.y:prog" the dot lies before the last colon, so ".dat" is appended. An
    // empty path gives just ".dat".
    const Case cases[] = {
        {u"C:\\Tools\\Quillmere.exe", u"C:\\Tools\\Quillmere.dat"},
        {u"a.b.exe", u"a.b.dat"},
        {u"C:\\x.y\\prog", u"C:\\x.y\\prog.dat"},
        {u"D:x.y", u"D:x.dat"},
        {u"D:.y:prog", u"D:.y:prog.dat"},
        {u"prog", u"prog.dat"},
        {u"", u".dat"},
        {u"C:\\a.b\u8868\\prog.exe", u"C:\\a.b\u8868\\prog.dat"},  // 表 is one character here
        {u"C:\\\uD55C.\uAE00\\\uB3C4.exe", u"C:\\\uD55C.\uAE00\\\uB3C4.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input.begin(), c.input.end()));
        EXPECT_EQ(utf16::ChangeExtensionToDat(c.input), c.expected);
    }
}

}  // namespace

namespace {

// Characters up to U+FFFF become one to three bytes and surrogate pairs four, while every
// surrogate without a partner becomes the UTF-8 bytes of U+FFFD. With two high surrogates, the
// first has no partner and is replaced, and the second pairs with the low one.
TEST(Utf16, AppendUtf8EncodesEveryCharacterAndReplacesLoneSurrogates) {
    struct Case {
        const char* what;
        std::u16string_view text;
        std::string_view utf8;
    };
    const Case cases[] = {
        {"ASCII", u"a.jww", "a.jww"},
        {"the last one-byte character", u"\u007F", "\x7F"},
        {"two bytes, both ends", u"\u0080\u07FF", "\xC2\x80\xDF\xBF"},
        {"Latin-1", u"Caf\u00E9", "Caf\xC3\xA9"},
        {"three bytes, both ends", u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
        {"kanji and Hangul", u"\u56F3\uD55C", "\xE5\x9B\xB3\xED\x95\x9C"},
        {"a surrogate pair: the kanji of Yoshida outside code page 932", u"\U00020BB7", "\xF0\xA0\xAE\xB7"},
        {"the last character", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"a high surrogate at the end", u"a\xD800", "a\xEF\xBF\xBD"},
        {"a high surrogate before a letter", u"\xD83Dz", "\xEF\xBF\xBDz"},
        {"a low surrogate alone", u"\xDC00z", "\xEF\xBF\xBDz"},
        {"two high surrogates, then a low one", u"\xD840\xD842\xDFB7", "\xEF\xBF\xBD\xF0\xA0\xAE\xB7"},
        {"empty", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from "kept|" shows that AppendUtf8 adds to the string rather than replacing it.
        std::string out = "kept|";
        utf16::AppendUtf8(out, c.text);
        EXPECT_EQ(out, "kept|" + std::string(c.utf8));
    }
}

}  // namespace
