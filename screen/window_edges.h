#pragma once
// A window's bounds as the settings file keeps them (left, top, width, height) and as the
// system keeps them (four edges). Any whole number may stand in the file: the sums and
// differences are taken in a wider type, and every edge is held to the coordinates that
// the window system can take, so that no value overflows on its way to the window.

#include <cstdint>

// Edges and sizes of windows stay within the 16-bit range that the system's window
// messages carry them in; every real screen arrangement fits in it.
inline constexpr std::int32_t kLowestCoordinate = -32768;
inline constexpr std::int32_t kHighestCoordinate = 32767;

struct WindowEdges {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The edges of a window at `left`, `top` of `width` by `height`; a size below zero gives
// an empty window. Bounds already within the range come out exactly.
WindowEdges EdgesOfBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

// `to - from`, held to the range of a 32-bit whole number.
std::int32_t SpanBetween(std::int32_t from, std::int32_t to);
