/*
 * Converts a window's bounds between the numbers the settings file keeps and screen pixels, and
 * chooses where a kept window comes up. BoundsOnMonitors scales the kept numbers by each monitor's
 * dpi in turn and takes the first result that MonitorHolding places on that same monitor while it
 * overlaps some work area. Failing that, it picks the monitor whose scaled result lies nearest its
 * own work area and fits the window into that area. The rectangle helpers widen to 64 bits, so the
 * areas and gaps of far-apart edges cannot overflow.
 */
#include "screen/screen_placement.h"

#include <algorithm>
#include <limits>

#include "screen/dpi_scale.h"

namespace {

WindowEdges EdgesOf(const WindowBounds& bounds) {
    return EdgesOfBounds(bounds.left, bounds.top, bounds.width, bounds.height);
}

// A width or height of zero or below means the rectangles do not overlap, so rectangles that only
// share an edge give zero. Example: a spans 0 to 100 and b spans 50 to 200, so the width is 50.
std::int64_t OverlapArea(const WindowEdges& a, const WindowEdges& b) {
    const std::int64_t width = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t height = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// The square of the gap between two rectangles; zero where they meet or overlap.
std::int64_t SquaredDistance(const WindowEdges& a, const WindowEdges& b) {
    // At most one of the two differences is positive: it is the gap on the side that separates
    // them. Example: a.right 100 and b.left 130 give dx 30.
    const std::int64_t dx = std::max<std::int64_t>({0, std::int64_t{b.left} - a.right, std::int64_t{a.left} - b.right});
    const std::int64_t dy = std::max<std::int64_t>({0, std::int64_t{b.top} - a.bottom, std::int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

bool TouchesAWorkArea(const WindowEdges& window, const std::vector<MonitorArea>& monitors) {
    return std::any_of(monitors.begin(), monitors.end(),
                       [&window](const MonitorArea& monitor) { return OverlapArea(window, monitor.work) > 0; });
}

// `start` and `length` moved the least to lie within `low` to `high`; the length held to
// that span where it is longer.
void FitSpan(std::int32_t& start, std::int32_t& length, std::int32_t low, std::int32_t high) {
    // A work area with no width gives a span of 0, so the length becomes 0 and is never negative.
    const std::int64_t span = std::max<std::int64_t>(std::int64_t{high} - low, 0);
    const std::int64_t fitted = std::clamp<std::int64_t>(length, 0, span);
    // Example: a length of 800 at start 1500 into 0 to 1920 moves to start 1120. A length of 2000
    // shrinks to 1920 at start 0.
    start = static_cast<std::int32_t>(std::clamp<std::int64_t>(start, low, high - fitted));
    length = static_cast<std::int32_t>(fitted);
}

WindowBounds FittedInto(WindowBounds bounds, const WindowEdges& work) {
    FitSpan(bounds.left, bounds.width, work.left, work.right);
    FitSpan(bounds.top, bounds.height, work.top, work.bottom);
    return bounds;
}

}  // namespace

WindowBounds StoredBoundsAt(const WindowBounds& physical, int dpi) {
    return {UnscaledFromDpi(physical.left, dpi), UnscaledFromDpi(physical.top, dpi),
            UnscaledFromDpi(physical.width, dpi), UnscaledFromDpi(physical.height, dpi)};
}

WindowBounds PhysicalBoundsAt(const WindowBounds& stored, int dpi) {
    return {ScaledToDpi(stored.left, dpi), ScaledToDpi(stored.top, dpi), ScaledToDpi(stored.width, dpi),
            ScaledToDpi(stored.height, dpi)};
}

// The strict comparison keeps the first of several monitors with equal overlap. When nothing
// overlaps, bestArea stays 0 and the nearest monitor is chosen instead.
std::size_t MonitorHolding(const WindowEdges& window, const std::vector<MonitorArea>& monitors) {
    std::size_t best = 0;
    std::int64_t bestArea = 0;
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const std::int64_t area = OverlapArea(window, monitors[index].screen);
        if (area > bestArea) {
            best = index;
            bestArea = area;
        }
    }
    if (bestArea > 0) return best;
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const std::int64_t distance = SquaredDistance(window, monitors[index].screen);
        if (distance < nearest) {
            best = index;
            nearest = distance;
        }
    }
    return best;
}

WindowBounds BoundsOnMonitors(const WindowBounds& stored, const std::vector<MonitorArea>& monitors) {
    // With no monitors to measure against, the kept numbers are used unscaled.
    if (monitors.empty()) return stored;
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const WindowBounds physical = PhysicalBoundsAt(stored, monitors[index].dpi);
        const WindowEdges edges = EdgesOf(physical);
        // The scale must be that of the monitor holding the result, so a close writes back these
        // same numbers. A window lying only on a task bar touches no work area and is passed over.
        // Example: kept 100,100,800,600 at 144 dpi gives 150,150,1200,900.
        if (MonitorHolding(edges, monitors) == index && TouchesAWorkArea(edges, monitors)) return physical;
    }
    // Each monitor's scale puts the window elsewhere or nowhere to be reached: it goes to
    // the work area nearest to where that monitor's scale puts it.
    std::size_t nearest = 0;
    std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const WindowEdges edges = EdgesOf(PhysicalBoundsAt(stored, monitors[index].dpi));
        // Each candidate is measured against the work area of the same monitor whose scale
        // produced it.
        const std::int64_t distance = SquaredDistance(edges, monitors[index].work);
        if (distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
    }
    const MonitorArea& target = monitors[nearest];
    // FittedInto keeps the size when the work area is large enough, and otherwise shrinks it to
    // the work area.
    return FittedInto(PhysicalBoundsAt(stored, target.dpi), target.work);
}
