#include "base/long_path.h"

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
    }
}

}  // namespace
