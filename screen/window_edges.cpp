/*
 * Turns left, top, width and height into four edges. The sums are taken in 64 bits and each edge
 * is clamped to the 16-bit coordinate range.
 */
#include "screen/window_edges.h"

#include <algorithm>

namespace {

std::int32_t HeldToCoordinates(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, kLowestCoordinate, kHighestCoordinate));
}

}  // namespace

WindowEdges EdgesOfBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    WindowEdges edges;
    edges.left = HeldToCoordinates(left);
    edges.top = HeldToCoordinates(top);
    // Left is clamped before the width is added, so right is never below left. Example: left 32000
    // with width 1000 gives right 32767.
    edges.right = HeldToCoordinates(std::int64_t{edges.left} + std::max(width, 0));
    edges.bottom = HeldToCoordinates(std::int64_t{edges.top} + std::max(height, 0));
    return edges;
}

std::int32_t SpanBetween(std::int32_t from, std::int32_t to) {
    std::int64_t span = std::int64_t{to} - from;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(span, INT32_MIN, INT32_MAX));
}
