// Telling from the texts alone whether a line the settings file held can be the short form
// of the folder in a box.
#include <gtest/gtest.h>

#include "settings/short_form_shape.h"

namespace {

TEST(ShortFormShape, SameNamesOrShortNamesInEveryPlace) {
    struct Case {
        const char16_t* shortForm;
        const char16_t* longForm;
        bool may;
    };
    const Case cases[] = {
        {u"C:\\CAFE~1\\", u"C:\\Caf\u00E9 \uD55C\uAE00\\", true},
        {u"c:\\work\\DOMEN~2\\", u"C:\\Work\\\uB3C4\uBA74\\", true},
        {u"\\\\server\\share\\7B2A~1\\", u"\\\\Server\\Share\\\uB3C4\uBA74\\", true},
        {u"C:\\CAFE~1", u"C:\\Caf\u00E9\\", true},
        {u"C:\\CAFE~1\\SUB~1\\", u"C:\\Caf\u00E9\\", false},
        {u"C:\\CAFE~1\\", u"C:\\Caf\u00E9\\\uB3C4\uBA74\\", false},
        {u"D:\\CAFE~1\\", u"C:\\Caf\u00E9\\", false},
        {u"C:\\Other\\", u"C:\\\uB3C4\uBA74\\", false},
        {u"C:\\??\\", u"C:\\\uB3C4\uBA74\\", false},
        {u"\\\\other\\share\\7B2A~1\\", u"\\\\server\\share\\\uB3C4\uBA74\\", false},
        {u"", u"C:\\\uB3C4\uBA74\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.shortForm)));
        EXPECT_EQ(MayBeShortFormOf(c.shortForm, c.longForm), c.may);
    }
}

}  // namespace
