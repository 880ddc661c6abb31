// A window's bounds from the settings file become the system's edges without overflow.
#include <gtest/gtest.h>

#include <climits>

#include "screen/window_edges.h"

namespace {

// The cases show the rule: right is left plus width and bottom is top plus height, each held to
// -32768..32767. For example, 32000 + 1000 = 33000 becomes 32767, and a size below zero leaves the
// edge at its start (top 100 with height -5 gives bottom 100).
TEST(WindowEdges, KeepBoundsThatFitAndHoldTheRestToTheSystemsCoordinates) {
    struct Case {
        const char* what;
        std::int32_t left, top, width, height;
        WindowEdges edges;
    };
    const Case cases[] = {
        {"the designed window", 192, 107, 696, 480, {192, 107, 888, 587}},
        {"partly off the top left", -30, -12, 640, 400, {-30, -12, 610, 388}},
        {"the largest numbers", INT_MAX, INT_MAX, INT_MAX, INT_MAX, {32767, 32767, 32767, 32767}},
        {"the smallest numbers", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {-32768, -32768, 32767, 32767}},
        {"a size below zero", 100, 100, INT_MIN, -5, {100, 100, 100, 100}},
        {"a right edge past the range", 32000, 0, 1000, 10, {32000, 0, 32767, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowEdges edges = EdgesOfBounds(c.left, c.top, c.width, c.height);
        // Each edge is checked alone, so a failure names the edge that differs.
        EXPECT_EQ(edges.left, c.edges.left);
        EXPECT_EQ(edges.top, c.edges.top);
        EXPECT_EQ(edges.right, c.edges.right);
        EXPECT_EQ(edges.bottom, c.edges.bottom);
    }
}

TEST(WindowEdges, SpanBetweenEdgesNeverOverflows) {
    // The span is the second edge minus the first, held to the int range: INT_MAX - INT_MIN stops
    // at INT_MAX, and the reverse at INT_MIN.
    EXPECT_EQ(SpanBetween(192, 888), 696);
    EXPECT_EQ(SpanBetween(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(SpanBetween(INT_MAX, INT_MIN), INT_MIN);
}

}  // namespace
