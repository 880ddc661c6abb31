// Lengths designed at 96 dpi on screens at other scales, and back for the settings file.
#include <gtest/gtest.h>

#include <climits>

#include "screen/dpi_scale.h"

namespace {

TEST(DpiScale, RoundsToTheNearestPixelAndHoldsHugeNumbers) {
    struct Case {
        const char* what;
        std::int32_t designed;
        int dpi;
        std::int32_t physical;
    };
    const Case cases[] = {
        {"96 dpi keeps every pixel", 257, 96, 257},
        {"150 %: a half rounds up", 107, 144, 161},
        {"150 %: below zero, a half rounds away from zero", -107, 144, -161},
        {"125 %", 13, 120, 16},
        {"200 %", 480, 192, 960},
        {"175 %: the font height", -13, 168, -23},
        {"the largest number stays the largest", INT_MAX, 192, INT_MAX},
        {"the smallest number stays the smallest", INT_MIN, 144, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScaledToDpi(c.designed, c.dpi), c.physical);
    }
}

// A start and a close at any scale of 100 % or more give the settings file its numbers back.
TEST(DpiScale, UnscalingUndoesScalingAtEveryCommonScale) {
    for (int dpi : {96, 120, 144, 168, 192, 216, 240, 288, 384}) {
        SCOPED_TRACE(dpi);
        for (std::int32_t designed = -3000; designed <= 3000; ++designed)
            ASSERT_EQ(UnscaledFromDpi(ScaledToDpi(designed, dpi), dpi), designed);
        for (std::int32_t designed : {-32768, 32767, 1000000})
            EXPECT_EQ(UnscaledFromDpi(ScaledToDpi(designed, dpi), dpi), designed);
    }
}

TEST(DpiScale, UnscalingRoundsPhysicalPixelsNoDesignGave) {
    // A window the user dragged to 1045 pixels at 150 % is kept as the nearest designed width.
    EXPECT_EQ(UnscaledFromDpi(1045, 144), 697);
    EXPECT_EQ(UnscaledFromDpi(1046, 144), 697);
    EXPECT_EQ(UnscaledFromDpi(-1045, 144), -697);
    EXPECT_EQ(UnscaledFromDpi(INT_MIN, 96), INT_MIN);
}

}  // namespace
