#pragma once

#include "Utilities/Geometry.h"

#include <QPainterPath>
#include <vector>

namespace tovrel {

// The rope outline as the canvas routed it, ready for a style to draw.
struct Cord {
    QPainterPath path;                // centre line; one subpath per stretch of cord
    double width = 0;                 // stroke width of the body, points
    Point anchor;                     // top of the cord; start of the body gradient
    Point end;                        // the bottom charm's centre; end of the body gradient
    std::vector<Point> hookEnds;      // where stretches end at a charm's hook (chain styles only)
    std::vector<double> stretchStarts; // arc length along the rope at which each subpath starts
};

} // namespace tovrel
