#pragma once

#include "Utilities/Json.h"

#include <optional>

namespace tovrel {

// A charm's physical description as the rope simulation sees it.
struct CharmMetrics {
    double mass = 2.6;          // simulation mass units; the default charm weighs 2.6
    double radiusRatio = 0.126; // radius relative to the rope's reference length
    double knotInset = 0.9;     // knot distance from the centre, in charm radii
    std::optional<double> alongRope; // fraction of the rope; only picture-charm parts set it

    friend bool operator==(const CharmMetrics&, const CharmMetrics&) = default;

    // Mass 2.6, radius ratio 0.126, knot inset 0.9, not along the rope.
    static const CharmMetrics& standard();

    // Blends `from` into `to`; `alongRope` switches whole at the midpoint.
    static CharmMetrics interpolate(const CharmMetrics& from, const CharmMetrics& to, double progress);

    // The same charm at another size: mass and radius ratio scale, the rest stays.
    CharmMetrics scaled(double factor) const;

    // What a picture's analysis can give a custom charm, with room to spare; metrics read from
    // a file are held to it, because the simulation and the drawing fail on values far outside.
    static constexpr double kPictureMinimumMass = 1, kPictureMaximumMass = 9;
    static constexpr double kPictureMinimumRadiusRatio = 0.08, kPictureMaximumRadiusRatio = 0.16;
    static constexpr double kPictureMinimumKnotInset = 0.3, kPictureMaximumKnotInset = 1;
    // These metrics within the picture range: a value that is not finite takes the standard's,
    // a finite one is clamped; along-rope stays a fraction of the rope (0–1).
    CharmMetrics heldToPictureRange() const;

    Json toJson() const;
    // Throws DecodingError when "mass", "radiusRatio" or "knotInset" is missing or not a number.
    static CharmMetrics fromJson(const Json& json);
};

} // namespace tovrel
