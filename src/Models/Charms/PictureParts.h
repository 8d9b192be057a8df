#pragma once

#include "Models/Charms/PicturePart.h"
#include "Models/OverlaySettings.h"

#include <optional>
#include <utility>
#include <vector>

namespace tovrel {

// Picture charms hang as one part per figure. Only one exists: the kind-70 picture, a drawn
// rope carrying two figures on a 382 × 1910 canvas.
namespace PictureParts {

// One figure, in picture pixels (x right, y down from the canvas's top-left corner).
struct Figure {
    double left, top, right, bottom; // the figure's box
    double axis;                     // x of the line the figure hangs along
    double ropeTop;                  // y where the drawn rope above the figure begins
    double plainTop, plainBottom;    // y range of the plain band in that rope
    double mass;

    friend bool operator==(const Figure&, const Figure&) = default;
};

struct Layout {
    Size canvas;                 // picture pixels
    std::vector<Figure> figures; // top to bottom

    friend bool operator==(const Layout&, const Layout&) = default;
};

// The layout of an own-cord charm of kind 70; none for every other charm.
std::optional<Layout> layout(const Charm& charm);

// The parts of a picture charm with a picture, top figure first; empty for every other charm.
std::vector<PicturePart> parts(const CharmRef& charm);

// The hanging list: each picture charm replaced by its parts at size 1. A missing size is 1;
// extra sizes are ignored.
std::pair<std::vector<CharmRef>, std::vector<double>> expand(const std::vector<CharmRef>& charms,
                                                             const std::vector<double>& sizes);

// The rope length a shown picture charm needs (0.75 × charm size × its place's size, kept
// within 0.25–2.6), in the unit of OverlaySettings::ropeLength; none without one.
std::optional<double> ropeLength(const OverlaySettings& settings);

} // namespace PictureParts
} // namespace tovrel
