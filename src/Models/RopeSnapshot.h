#pragma once

#include "Models/WebBloom.h"
#include "Utilities/Geometry.h"

#include <optional>
#include <vector>

namespace tovrel {

// Where and how one charm is drawn.
struct CharmPlacement {
    Point center;
    double radius = 0;     // points
    double angle = 0;      // radians; π/2 is upright
    double knotInset = 0;  // centre-to-knot distance, fraction of the radius
    double cordEntry = 0;  // arc length along the drawn cord where the cord reaches the charm
    double cordExit = 0;   // arc length where the cord leaves it; the entry for the bottom charm

    friend bool operator==(const CharmPlacement&, const CharmPlacement&) = default;

    double knotRadius() const { return radius * knotInset; }
};

// Where one bead is drawn.
struct BeadPlacement {
    Point position;
    double angle = 0;          // radians
    Size size;                 // points
    int owner = 0;             // index of the charm whose bead it is
    std::optional<double> arc; // arc length along the drawn cord

    friend bool operator==(const BeadPlacement&, const BeadPlacement&) = default;
};

// One frame of the rope for drawing and hit testing.
struct RopeSnapshot {
    std::vector<Point> points;          // all rope nodes, anchor first
    std::vector<CharmPlacement> charms; // top to bottom
    std::vector<BeadPlacement> beads;
    double maximumStretch = 1;          // longest link over the segment length
    bool isDragging = false;
    std::optional<WebBloom> webBloom;

    friend bool operator==(const RopeSnapshot&, const RopeSnapshot&) = default;

    // Before any simulation output.
    static const RopeSnapshot& empty();

    std::optional<CharmPlacement> bottomCharm() const {
        return charms.empty() ? std::nullopt : std::optional(charms.back());
    }
    // The bottom charm's centre, else the last point, else (0, 0).
    Point charmCenter() const;
    double charmRadius() const { return charms.empty() ? 0 : charms.back().radius; }
    Point anchor() const { return points.empty() ? Point{} : points.front(); }
};

} // namespace tovrel
