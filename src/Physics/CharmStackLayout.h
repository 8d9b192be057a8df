#pragma once

#include "Models/CharmMetrics.h"
#include "Physics/RopeConfiguration.h"

#include <vector>

namespace tovrel {

// Where each charm hangs on the rope, how large and how heavy it is there.
struct CharmStackLayout {
    struct Slot {
        int node = 0;          // rope node at the charm's centre
        double radius = 0;     // the charm's radius on the rope, points
        double knotInset = 0;  // centre-to-knot distance, fraction of the radius
        double mass = 0;       // the charm's mass before the style's mass scale
        double beadSpan = 0;   // free cord above the knot for the charm's beads, points
        bool holdsRope = false; // the body holds the cord straight across its held span

        friend bool operator==(const Slot&, const Slot&) = default;

        double knotRadius() const { return radius * knotInset; }
    };

    std::vector<Slot> slots; // top to bottom

    friend bool operator==(const CharmStackLayout&, const CharmStackLayout&) = default;

    // Lays out at most four charms (the attachment nodes and contact pairs cover four); any
    // further measures are left off the rope. `beadReach` holds each charm's bead reach in radii;
    // missing or negative entries count as 0.
    static CharmStackLayout resolve(const std::vector<CharmMetrics>& metrics, const std::vector<double>& beadReach,
                                    const RopeConfiguration& configuration);

    static constexpr std::size_t maximumCharms = 4;
};

} // namespace tovrel
