#include "screen/dpi_scale.h"

#include <algorithm>
#include <cstdint>

namespace {

// `value` × `numerator` / `denominator` to the nearest whole number, halves away from zero,
// held to 32 bits: the settings file may hold any whole number.
std::int32_t MultiplyDivideRounded(std::int32_t value, std::int64_t numerator, std::int64_t denominator) {
    if (denominator <= 0 || numerator <= 0) return value;
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t magnitude = ((product < 0 ? -product : product) + denominator / 2) / denominator;
    const std::int64_t result = product < 0 ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(result, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int32_t ScaledToDpi(std::int32_t designed, int dpi) { return MultiplyDivideRounded(designed, dpi, kDesignDpi); }

std::int32_t UnscaledFromDpi(std::int32_t physical, int dpi) {
    return MultiplyDivideRounded(physical, kDesignDpi, dpi);
}
