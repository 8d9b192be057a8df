/*
 * Draws a plain disc with fixed colours; the ellipse fills the unit square, so its centre is (0.5,
 * 0.5) and its radius 0.5, and it has no details.
 */
#include "Models/Charms/CircleCharm.h"

#include <QPainterPath>

namespace tovrel {

const CharmPalette& CircleCharm::fixedPalette() {
    static const CharmPalette palette{CharmColor(0.49, 0.42, 0.95, 1), CharmColor(0.33, 0.26, 0.78, 1),
                                      CharmColor(0.22, 0.16, 0.55, 1), CharmColor(0.78, 0.74, 1, 1)};
    return palette;
}

CharmArtwork CircleCharm::artwork() const {
    QPainterPath disc;
    disc.addEllipse(0, 0, 1, 1);
    return CharmArtwork(disc, {});
}

} // namespace tovrel
