/*
 * Computes where a window opens and whether it still stands there, as plain arithmetic on points
 * without touching a window.
 */
#include "Services/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

Point WindowPlacement::origin(Size size, const Rect& area) {
    const double x = std::max(area.minX(), area.midX() - size.width * 0.5);
    const double y = std::max(area.minY(), area.midY() - 0.5 * size.height);
    return {std::round(x), std::round(y)};
}

bool WindowPlacement::isStillAt(Point current, Point placed, Size frameOffset) {
    constexpr double tolerance = 2; // points
    const auto near = [&](double dx, double dy) {
        return std::abs(current.x - placed.x - dx) <= tolerance && std::abs(current.y - placed.y - dy) <= tolerance;
    };
    // Placed at (100, 100) with offset (4, 28), a window found at (105, 127) fails the first test
    // but passes the second, 1 off on each axis.
    return near(0, 0) || near(frameOffset.width, frameOffset.height);
}

} // namespace tovrel
