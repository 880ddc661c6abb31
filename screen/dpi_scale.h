#pragma once
// Lengths designed at 96 dpi, the scale at which Windows counts a pixel as a pixel, and the
// physical pixels of a screen at another scale. The window is designed, and its bounds are
// kept in the settings file, at 96 dpi: what a program that knew nothing of scaling saw.

#include <cstdint>

inline constexpr int kDesignDpi = 96;

// `designed` at `dpi`, to the nearest pixel (halves away from zero, as MulDiv rounds).
std::int32_t ScaledToDpi(std::int32_t designed, int dpi);
// The designed length that gives `physical` at `dpi`. At 96 dpi or more it undoes
// ScaledToDpi exactly: a window opened from the settings file and closed at once writes
// back the same numbers at any scale.
std::int32_t UnscaledFromDpi(std::int32_t physical, int dpi);
