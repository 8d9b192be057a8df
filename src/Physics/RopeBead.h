#pragma once

#include "Utilities/Geometry.h"

namespace tovrel {

// One bead riding on the simulated cord, in canvas points.
struct RopeBead {
    Point position;         // a point of the cord after every step
    Point previousPosition; // position before the last step
    double arc = 0;         // arc length along the cord from the anchor, points
    double restOffset = 0;  // home distance above the charm's knot arc, points
    double spacingRadius = 0; // half the bead's height, the gap kept to neighbours, points
    Size size;              // drawn size, points
    double mass = 0;        // the description's mass, unscaled
    int owner = 0;          // index of the charm's layout slot
    double angle = 0;       // direction of the cord at the bead, radians
    double clearance = 0;   // gap kept between the bead and the knot, points

    friend bool operator==(const RopeBead&, const RopeBead&) = default;

    Point displacement() const { return position - previousPosition; }
};

} // namespace tovrel
