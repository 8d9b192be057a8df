#pragma once

#include "Utilities/Geometry.h"

#include <vector>

namespace tovrel {

// The introduction web: a hub below the anchor with threads spun up to the top edge.
struct WebBloom {
    Point anchor;       // the rope's anchor
    Point hub;          // centre of the web, below the anchor along the rope
    double ceiling = 0; // y of the edge the web is spun to (the canvas top)
    double spread = 0;  // half-width of the web along the ceiling, points
    double growth = 0;  // 0 … 1, scales every distance of the web

    friend bool operator==(const WebBloom&, const WebBloom&) = default;

    // A quadratic Bézier thread.
    struct Thread {
        Point start;
        Point control;
        Point end;
        double width = 1; // relative line width (0.4 … 1.6), scaled by the renderer

        friend bool operator==(const Thread&, const Thread&) = default;

        Point at(double t) const;
    };

    // The radial threads, one per pattern strand.
    std::vector<Thread> strands() const;
    // Strands, then branches, then cross links.
    std::vector<Thread> threads() const;
};

} // namespace tovrel
