#pragma once

#include "Models/CharmMetrics.h"
#include "Physics/RopeConfiguration.h"
#include "Utilities/Geometry.h"

#include <vector>

namespace tovrel {

// One node of the rope.
struct RopePoint {
    Point position;
    Point previousPosition;
    double inverseMass = 1; // 0 = pinned: never moved by integration or corrections

    friend bool operator==(const RopePoint&, const RopePoint&) = default;

    RopePoint() = default;
    RopePoint(Point position, double inverseMass)
        : position(position), previousPosition(position), inverseMass(inverseMass) {}

    // The motion of the last step.
    Point displacement() const { return position - previousPosition; }
    // The next step moves the node by v × h before damping.
    void setVelocity(Point velocity, double timeStep) { previousPosition = position - velocity * timeStep; }

    // A chain at rest from the anchor at `angle` (0 hangs straight down; positive swings toward −x).
    static std::vector<RopePoint> chain(const RopeConfiguration& configuration, Point anchor,
                                        const CharmMetrics& charmMetrics, double angle);
};

} // namespace tovrel
