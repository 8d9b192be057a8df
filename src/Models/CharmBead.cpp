/*
 * Finds the highest point that a charm's beads take up on the cord, measured from the knot.
 */
#include "Models/CharmBead.h"

#include <algorithm>

namespace tovrel {

double CharmBead::reach(const std::vector<CharmBead>& beads) {
    if (beads.empty()) return 0;
    // Starting from the first bead rather than 0 lets a negative reach come through; offset 1.0
    // and height 0.4 give 1.2.
    double largest = beads.front().offset + beads.front().spacingRatio();
    for (const CharmBead& bead : beads) largest = std::max(largest, bead.offset + bead.spacingRatio());
    return largest;
}

} // namespace tovrel
