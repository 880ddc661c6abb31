// Where the window kept in the settings file comes up among the monitors, and what a close
// keeps of it: layouts of monitors of one scale and of several, as Windows reports them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "screen/screen_placement.h"

namespace {

// A monitor at `left`, `top` of `width` by `height` pixels with a task bar `bar` pixels
// high along its bottom.
MonitorArea Monitor(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, int dpi,
                    std::int32_t bar = 40) {
    return {{left, top, left + width, top + height}, {left, top, left + width, top + height - bar}, dpi};
}

// The main screen at 100 %, 1920 by 1080.
const std::vector<MonitorArea> kOneScreen = {Monitor(0, 0, 1920, 1080, 96)};
// A 150 % main screen (1920 by 1080 at 100 %) and a 100 % screen to its right.
const std::vector<MonitorArea> kLargeScaleMainSmallRight = {Monitor(0, 0, 2880, 1620, 144, 60),
                                                            Monitor(2880, 0, 1920, 1080, 96)};
// A 100 % main screen and a 200 % screen to its left, higher up.
const std::vector<MonitorArea> kSmallMainLargeLeft = {Monitor(0, 0, 1920, 1080, 96),
                                                      Monitor(-3840, -400, 3840, 2160, 192, 80)};
// A laptop's screen at 125 % and, above it, a docking station's screen at 100 %.
const std::vector<MonitorArea> kLaptopAndDock = {Monitor(0, 0, 1920, 1200, 120, 50),
                                                 Monitor(-320, -1440, 2560, 1440, 96)};

// What a close keeps of a window at `physical`: its bounds at the scale of the monitor
// that holds most of it, which is the scale Windows gives the window there.
WindowBounds KeptAtClose(const WindowBounds& physical, const std::vector<MonitorArea>& monitors) {
    const WindowEdges edges = EdgesOfBounds(physical.left, physical.top, physical.width, physical.height);
    return StoredBoundsAt(physical, monitors[MonitorHolding(edges, monitors)].dpi);
}

std::string Text(const WindowBounds& b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
}

struct Placement {
    const char* what;
    const std::vector<MonitorArea>* monitors;
    WindowBounds stored;
    WindowBounds onScreen;
};

TEST(ScreenPlacement, BoundsOnAMonitorStayAndBoundsOffEveryWorkAreaComeToTheNearest) {
    const Placement cases[] = {
        {"the designed window", &kOneScreen, {192, 107, 696, 480}, {192, 107, 696, 480}},
        {"partly off the top left", &kOneScreen, {-30, -12, 640, 400}, {-30, -12, 640, 400}},
        {"maximised: a frame's width past every edge", &kOneScreen, {-8, -8, 1936, 1056}, {-8, -8, 1936, 1056}},
        {"a corner on the task bar's edge of the work area",
         &kOneScreen,
         {1900, 1030, 696, 480},
         {1900, 1030, 696, 480}},
        {"beyond a smaller screen", &kOneScreen, {3000, 2500, 696, 480}, {1224, 560, 696, 480}},
        {"left of the screen", &kOneScreen, {-2000, 100, 696, 480}, {0, 100, 696, 480}},
        {"only on the task bar", &kOneScreen, {500, 1045, 696, 30}, {500, 1010, 696, 30}},
        {"larger than the work area, off it", &kOneScreen, {5000, -4000, 2500, 1500}, {0, 0, 1920, 1040}},
        {"the largest numbers", &kOneScreen, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 1920, 1040}},
        {"the smallest numbers", &kOneScreen, {INT_MIN, INT_MIN, 696, 480}, {0, 0, 696, 480}},
        {"on the 100 % screen right of a 150 % one",
         &kLargeScaleMainSmallRight,
         {3000, 100, 696, 480},
         {3000, 100, 696, 480}},
        {"on the 150 % main screen", &kLargeScaleMainSmallRight, {1000, 100, 696, 480}, {1500, 150, 1044, 720}},
        {"past the 100 % screen's right edge",
         &kLargeScaleMainSmallRight,
         {6750, 100, 696, 480},
         {4104, 100, 696, 480}},
        {"no scale puts it on the screen it falls on: the nearest work area",
         &kLargeScaleMainSmallRight,
         {2000, 100, 300, 200},
         {2430, 150, 450, 300}},
        {"on the 200 % screen left of the main one",
         &kSmallMainLargeLeft,
         {-1000, -100, 696, 480},
         {-2000, -200, 1392, 960}},
        {"in the gap above the main screen", &kSmallMainLargeLeft, {300, -700, 696, 480}, {300, 0, 696, 480}},
        {"on the docking station's screen", &kLaptopAndDock, {100, -1200, 800, 600}, {100, -1200, 800, 600}},
        {"on the laptop's 125 % screen", &kLaptopAndDock, {100, 100, 800, 600}, {125, 125, 1000, 750}},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(BoundsOnMonitors(c.stored, *c.monitors)), Text(c.onScreen));
    }
}

TEST(ScreenPlacement, AWindowWhoseMonitorIsGoneComesToTheNearestOneAtItsScale) {
    const std::vector<MonitorArea> laptopAlone = {kLaptopAndDock[0]};
    // Kept on the docking station's screen; at 125 % it would be 1000 by 750.
    EXPECT_EQ(Text(BoundsOnMonitors({100, -1200, 800, 600}, laptopAlone)), Text({125, 0, 1000, 750}));
    const std::vector<MonitorArea> mainAlone = {kLargeScaleMainSmallRight[0]};
    EXPECT_EQ(Text(BoundsOnMonitors({3000, 100, 696, 480}, mainAlone)), Text({1836, 150, 1044, 720}));
}

// A window closed where the user left it comes up there again (to the pixel that its
// scale can keep), and every further start and close without a move writes the same
// numbers, on every layout; a window brought onto a work area is kept where it came.
TEST(ScreenPlacement, StartsAndClosesWithoutAMoveKeepTheNumbers) {
    struct Case {
        const char* what;
        const std::vector<MonitorArea>* monitors;
        WindowBounds leftAt;  // on the screen, when it was last closed
    };
    const Case cases[] = {
        {"one screen at 100 %", &kOneScreen, {192, 107, 696, 480}},
        {"partly off the top left", &kOneScreen, {-30, -12, 640, 400}},
        {"maximised", &kOneScreen, {-8, -8, 1936, 1056}},
        {"the 100 % screen right of a 150 % one", &kLargeScaleMainSmallRight, {3000, 100, 696, 480}},
        {"maximised there", &kLargeScaleMainSmallRight, {2872, -8, 1936, 1056}},
        {"maximised on the 150 % one", &kLargeScaleMainSmallRight, {-12, -12, 2904, 1584}},
        {"across the two, mostly on the 150 % one", &kLargeScaleMainSmallRight, {2000, 150, 1044, 720}},
        {"across the two, mostly on the 100 % one", &kLargeScaleMainSmallRight, {2700, 100, 696, 480}},
        {"odd pixels on the 150 % one", &kLargeScaleMainSmallRight, {227, 137, 963, 631}},
        {"the 200 % screen left of the main one", &kSmallMainLargeLeft, {-2001, -199, 1393, 961}},
        {"the docking station's screen", &kLaptopAndDock, {100, -1200, 800, 600}},
        {"the laptop's 125 % screen", &kLaptopAndDock, {333, 77, 801, 603}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowBounds stored = KeptAtClose(c.leftAt, *c.monitors);
        const WindowBounds shown = BoundsOnMonitors(stored, *c.monitors);
        EXPECT_NEAR(shown.left, c.leftAt.left, 1);
        EXPECT_NEAR(shown.top, c.leftAt.top, 1);
        EXPECT_NEAR(shown.width, c.leftAt.width, 1);
        EXPECT_NEAR(shown.height, c.leftAt.height, 1);
        WindowBounds kept = stored;
        for (int start = 1; start <= 3; ++start) {
            kept = KeptAtClose(BoundsOnMonitors(kept, *c.monitors), *c.monitors);
            EXPECT_EQ(Text(kept), Text(stored)) << "after start " << start;
        }
    }
    struct Moved {
        const char* what;
        const std::vector<MonitorArea>* monitors;
        WindowBounds stored;
    };
    for (const Moved& c : {Moved{"beyond a smaller screen", &kOneScreen, {3000, 2500, 696, 480}},
                           Moved{"far right of the 100 % screen", &kLargeScaleMainSmallRight, {6750, 100, 696, 480}}}) {
        SCOPED_TRACE(c.what);
        const WindowBounds first = KeptAtClose(BoundsOnMonitors(c.stored, *c.monitors), *c.monitors);
        EXPECT_NE(Text(first), Text(c.stored));
        EXPECT_EQ(Text(KeptAtClose(BoundsOnMonitors(first, *c.monitors), *c.monitors)), Text(first));
    }
}

TEST(ScreenPlacement, TheMonitorHoldingAWindowHasItsLargestPartOrIsTheNearest) {
    struct Case {
        const char* what;
        WindowEdges window;
        std::size_t monitor;
    };
    const Case cases[] = {
        {"wholly on the right", {3000, 100, 3696, 580}, 1},
        {"more on the left", {2500, 100, 3000, 580}, 0},
        {"more on the right", {2800, 100, 3300, 580}, 1},
        {"below both, nearer the right", {4000, 1700, 4100, 1800}, 1},
        {"off the left", {-900, 100, -100, 580}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MonitorHolding(c.window, kLargeScaleMainSmallRight), c.monitor);
    }
}

TEST(ScreenPlacement, WithNoMonitorKnownTheNumbersStandAsTheyAre) {
    EXPECT_EQ(Text(BoundsOnMonitors({3000, 2500, 696, 480}, {})), Text({3000, 2500, 696, 480}));
}

}  // namespace
