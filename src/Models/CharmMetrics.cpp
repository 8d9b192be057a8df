/*
 * Blends, resizes, limits and stores the numbers that describe a charm to the rope simulation.
 * Every operation returns a new value and leaves its inputs unchanged. Reading JSON and limiting
 * the range are separate steps, so metrics from a file need heldToPictureRange called after
 * fromJson.
 */
#include "Models/CharmMetrics.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

namespace {

// Finiteness is tested first because std::clamp returns NaN unchanged; an infinity also takes the
// fallback, not the nearer limit.
double heldTo(double value, double low, double high, double fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

} // namespace

const CharmMetrics& CharmMetrics::standard() {
    static const CharmMetrics value{2.6, 0.126, 0.9, std::nullopt};
    return value;
}

CharmMetrics CharmMetrics::interpolate(const CharmMetrics& from, const CharmMetrics& to, double progress) {
    // NaN progress counts as no progress.
    const double t = !(progress > 0) ? 0.0 : (progress > 1 ? 1.0 : progress);
    CharmMetrics result;
    result.mass = from.mass + (to.mass - from.mass) * t;
    result.radiusRatio = from.radiusRatio + (to.radiusRatio - from.radiusRatio) * t;
    result.knotInset = from.knotInset + (to.knotInset - from.knotInset) * t;
    // An optional has no halfway value when one side is empty, so it is picked whole; t = 0.5
    // already takes `to`.
    result.alongRope = t < 0.5 ? from.alongRope : to.alongRope;
    return result;
}

CharmMetrics CharmMetrics::scaled(double factor) const {
    if (factor == 1) return *this;
    CharmMetrics result = *this;
    // Knot inset is left alone because it is measured in radii and grows with them: factor 2 turns
    // mass 2.6 into 5.2 and ratio 0.126 into 0.252.
    result.mass = mass * factor;
    result.radiusRatio = radiusRatio * factor;
    return result;
}

CharmMetrics CharmMetrics::heldToPictureRange() const {
    const CharmMetrics& fallback = standard();
    CharmMetrics result;
    result.mass = heldTo(mass, kPictureMinimumMass, kPictureMaximumMass, fallback.mass);
    result.radiusRatio =
        heldTo(radiusRatio, kPictureMinimumRadiusRatio, kPictureMaximumRadiusRatio, fallback.radiusRatio);
    result.knotInset = heldTo(knotInset, kPictureMinimumKnotInset, kPictureMaximumKnotInset, fallback.knotInset);
    result.alongRope = fallback.alongRope;
    if (alongRope && std::isfinite(*alongRope)) result.alongRope = std::clamp(*alongRope, 0.0, 1.0);
    return result;
}

Json CharmMetrics::toJson() const {
    Json json = {{"mass", mass}, {"radiusRatio", radiusRatio}, {"knotInset", knotInset}};
    if (alongRope) json["alongRope"] = *alongRope;
    return json;
}

CharmMetrics CharmMetrics::fromJson(const Json& json) {
    CharmMetrics result;
    result.mass = json::requireNumber(json, "mass");
    result.radiusRatio = json::requireNumber(json, "radiusRatio");
    result.knotInset = json::requireNumber(json, "knotInset");
    result.alongRope = json::optionalNumber(json, "alongRope");
    return result;
}

} // namespace tovrel
