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

// Rounds first, then clamps to a byte; NaN gives 0.
inline std::uint8_t toByte(double value) {
    if (!(value == value)) return 0;
    const double r = std::round(value);
    return r <= 0 ? 0 : (r >= 255 ? 255 : static_cast<std::uint8_t>(r));
}

} // namespace tovrel
