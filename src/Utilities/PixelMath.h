#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tovrel {

// Rounds half away from zero into the int range; NaN gives 0, so a bad input can never
// turn into undefined behaviour when it becomes a pixel count.
inline int roundToInt(double value) {
    if (!(value == value)) return 0;
    const double r = std::round(value);
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Rounds half away from zero first, then clamps to a byte; NaN gives 0. Within the byte's range
// the fraction left by truncation is exact, so this is `std::round` without its call.
inline std::uint8_t toByte(double value) {
    if (!(value >= 0.5)) return 0;
    if (value >= 254.5) return 255;
    const int whole = static_cast<int>(value);
    return static_cast<std::uint8_t>(whole + (value - whole >= 0.5 ? 1 : 0));
}

} // namespace tovrel
