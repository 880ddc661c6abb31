#pragma once
// Where a window whose bounds the settings file keeps comes up among the monitors, and
// what a close keeps of it.
//
// The numbers kept are the window's rectangle in screen pixels divided by the scale of the
// monitor that holds the largest part of it (the monitor whose scale Windows gives the
// window): on one monitor at 100 % they are its screen pixels, on one monitor at 150 % the
// pixels it would have at 100 %. A start looks for the monitor whose scale, applied to
// the numbers, puts the window on that very monitor: there a close left it, and the next
// close writes the same numbers again. Numbers that bring the window onto no monitor's work
// area (a monitor gone since, a file edited by hand) bring it to the nearest work area.

#include <cstdint>
#include <vector>

#include "screen/window_edges.h"

struct WindowBounds {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowBounds&) const = default;
};

struct MonitorArea {
    WindowEdges screen;  // the whole monitor, in pixels of the screen
    WindowEdges work;    // less the task bar and the bars docked at its edges
    int dpi = 96;
};

// The bounds kept for a window at `physical` on a monitor of `dpi`, and back.
WindowBounds StoredBoundsAt(const WindowBounds& physical, int dpi);
WindowBounds PhysicalBoundsAt(const WindowBounds& stored, int dpi);

// The monitor with the largest part of `window`; with none, the nearest one (the first of
// several alike). `monitors` must not be empty.
std::size_t MonitorHolding(const WindowEdges& window, const std::vector<MonitorArea>& monitors);

// The window's bounds on the screen for the bounds kept as `stored`. A window partly off
// an edge stays where it is; one that touches no work area goes to the nearest one, keeping
// its size where the work area is large enough, as Windows places a window it could not
// show. No monitors: the numbers as they stand.
WindowBounds BoundsOnMonitors(const WindowBounds& stored, const std::vector<MonitorArea>& monitors);
