/*
 * Builds the rope's nodes in a straight line from the anchor, at rest because each node's previous
 * position equals its position.
 */
#include "Physics/RopePoint.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

std::vector<RopePoint> RopePoint::chain(const RopeConfiguration& configuration, Point anchor,
                                        const CharmMetrics& charmMetrics, double angle) {
    const Point direction{-std::sin(angle), std::cos(angle)};
    const int last = configuration.segmentCount;
    std::vector<RopePoint> nodes;
    nodes.reserve(static_cast<std::size_t>(std::max(last + 1, 0)));
    for (int i = 0; i <= last; ++i) {
        double inverseMass = 1;
        if (i == 0) {
            inverseMass = 0;
        } else if (i == last) {
            // The last node carries the charm's mass; the floor of 0.0001 caps its inverse mass at
            // 10000.
            inverseMass = 1 / std::max(0.0001, charmMetrics.mass);
        }
        nodes.emplace_back(anchor + direction * (i * configuration.segmentLength), inverseMass);
    }
    return nodes;
}

} // namespace tovrel
