/*
 * Turns a fast pointer approach into a push velocity, keeping no state between calls.
 */
#include "Models/ReactiveTable.h"

#include <algorithm>

namespace tovrel {

std::optional<Point> ReactiveTable::push(Point charm, double radius, double grabRadius, Point cursor,
                                         Point cursorVelocity) {
    const double inner = grabRadius;
    const double outer = 3.5 * radius;
    if (!(outer > inner)) return std::nullopt;
    const Point offset = charm - cursor;
    const double distance = offset.magnitude();
    // Written so that NaN in any input gives no push.
    if (!(distance > inner && distance < outer)) return std::nullopt;
    const Point towards = offset / distance;
    // Projects the cursor's velocity on the line to the charm, so sideways motion adds nothing and
    // retreat is negative.
    const double approach = cursorVelocity.x * towards.x + cursorVelocity.y * towards.y;
    if (!(approach > 150)) return std::nullopt;
    // With radius 20, grab radius 30, distance 50 and approach 650: 300 × (70 − 50) / 40 = 150.
    const double speed = std::min((approach - 150) * 0.6, 450.0) * (outer - distance) / (outer - inner);
    return towards * speed;
}

} // namespace tovrel
