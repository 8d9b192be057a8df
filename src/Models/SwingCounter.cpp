/*
 * Reports a swing when the rope end leaves the dead band opposite its last exit: at length 100,
 * offsets 3, 0, -3 give true only at -3.
 */
#include "Models/SwingCounter.h"

namespace tovrel {

bool SwingCounter::observe(double offsetFromAnchor, double ropeLength) {
    const double band = ropeLength / 50;
    int side = 0;
    if (offsetFromAnchor > band) {
        side = 1;
    } else if (offsetFromAnchor < -band) {
        side = -1;
    } else {
        return false; // inside the band, its edges included (and NaN)
    }
    // The first exit just sets the side, as there is no earlier one to swing from.
    if (lastSide == 0) {
        lastSide = side;
        return false;
    }
    const bool swung = side != lastSide;
    lastSide = side;
    return swung;
}

} // namespace tovrel
