#pragma once

#include "Utilities/Geometry.h"

#include <vector>

namespace tovrel {

// One bead of a charm, threaded on the cord above the knot. Lengths in charm radii.
struct CharmBead {
    Size size;               // width and height, charm radii
    double offset = 0;       // centre's distance above the knot along the cord, charm radii
    double mass = 0;         // same unit as charm masses
    double topAboveKnot = 0; // read from a charm's first bead: extra clearance above the knot, charm radii

    friend bool operator==(const CharmBead&, const CharmBead&) = default;

    // Half the bead's height: the gap it keeps to its neighbours, charm radii.
    double spacingRatio() const { return size.height / 2; }

    // How far above the knot the beads reach (largest offset + spacing ratio); 0 without beads.
    static double reach(const std::vector<CharmBead>& beads);
};

} // namespace tovrel
