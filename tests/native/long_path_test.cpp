#include "platform/long_path.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtendedLengthPath, GivesTheFormThatPassesTheClassicLimit) {
    struct Case {
        std::u16string_view full;
        std::u16string_view extended;
    };
    const Case cases[] = {
        {u"C:\\Work\\jww\\", u"\\\\?\\C:\\Work\\jww\\"},
        {u"z:\\", u"\\\\?\\z:\\"},
        {u"\\\\server\\share\\jww\\", u"\\\\?\\UNC\\server\\share\\jww\\"},
        {u"\\\\?\\C:\\already\\", u"\\\\?\\C:\\already\\"},
        {u"\\\\?\\UNC\\server\\share\\", u"\\\\?\\UNC\\server\\share\\"},
        {u"\\\\.\\device", u"\\\\.\\device"},
        {u"relative\\folder\\", u"relative\\folder\\"},
        {u"C:relative", u"C:relative"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.full.begin(), c.full.end()));
        EXPECT_EQ(ExtendedLengthPath(c.full), c.extended);
        // The round trip back through WithoutExtendedPrefix is checked only for drive-letter full
        // paths; UNC, relative, short and empty inputs are skipped.
        if (c.full.starts_with(u"\\\\") || c.full.size() < 3 || c.full[1] != u':') continue;
        EXPECT_EQ(WithoutExtendedPrefix(ExtendedLengthPath(c.full)), c.full) << "and back";
    }
    // The UNC form goes back to the two-backslash server form, not to the prefixed path with the
    // prefix cut off.
    EXPECT_EQ(WithoutExtendedPrefix(u"\\\\?\\UNC\\server\\share\\"), u"\\\\server\\share\\");
}

// Which paths go to the system as they are, and which of them need the extended form to
// keep a name's final "." or blank.
TEST(PlainFullPath, TellsPathsTheSystemNeedNotTidyAndNamesItWouldTrim) {
    struct Case {
        std::u16string_view path;
        bool plain;
        bool trimmedName;
    };
    const Case cases[] = {
        {u"C:\\Work\\jww\\", true, false},
        {u"C:\\Work\\foo.\\", true, true},
        {u"C:\\Work\\foo \\a.jww", true, true},
        {u"C:\\Work\\.hidden\\v1.2\\", true, false},
        {u"\\\\server\\share\\x.\\", true, true},
        {u"C:\\Work\\.\\jww\\", false, false},
        {u"C:\\Work\\..\\jww\\", false, false},
        {u"C:/Work/jww/", false, false},
        {u"\\\\?\\C:\\foo.\\", false, true},
        {u"relative.\\", false, true},
        {u"C:relative", false, false},
        {u"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(IsPlainFullPath(c.path), c.plain);
        EXPECT_EQ(HasNameEndingInDotOrBlank(c.path), c.trimmedName);
    }
}

}  // namespace
