#pragma once

#include "Utilities/Geometry.h"

#include <optional>

namespace tovrel {

// The reactive interaction rule: a fast pointer approaching a charm pushes it away.
namespace ReactiveTable {

// The push velocity (points per second) for a charm at `charm` with radius R, or none unless the
// cursor lies strictly between `grabRadius` and 3.5 × R from the charm and approaches it faster
// than 150 points per second.
std::optional<Point> push(Point charm, double radius, double grabRadius, Point cursor, Point cursorVelocity);

} // namespace ReactiveTable

} // namespace tovrel
