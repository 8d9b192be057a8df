/*
 * Does the component arithmetic and JSON conversion of a colour, returning a new value each time
 * and leaving its operands unchanged.
 */
#include "Utilities/CharmColor.h"

namespace tovrel {

namespace {
// A product at or below 0 (or NaN) is 0, above 1 is 1.
double unitClamped(double value) {
    // A comparison with NaN is false, so the negated test catches it; `value <= 0` would let NaN
    // through both tests.
    return !(value > 0) ? 0.0 : (value > 1 ? 1.0 : value);
}
} // namespace

CharmColor CharmColor::scaled(double factor) const {
    return {unitClamped(red * factor), unitClamped(green * factor), unitClamped(blue * factor), alpha};
}

CharmColor CharmColor::withAlpha(double newAlpha) const {
    return {red, green, blue, newAlpha};
}

CharmColor CharmColor::interpolate(const CharmColor& from, const CharmColor& to, double progress) {
    // At progress 0.25 a component going from 0.2 to 0.6 becomes 0.3.
    const double t = !(progress > 0) ? 0.0 : (progress < 1 ? progress : 1.0);
    return {from.red + (to.red - from.red) * t, from.green + (to.green - from.green) * t,
            from.blue + (to.blue - from.blue) * t, from.alpha + (to.alpha - from.alpha) * t};
}

Json CharmColor::toJson() const {
    return {{"red", red}, {"green", green}, {"blue", blue}, {"alpha", alpha}};
}

CharmColor CharmColor::fromJson(const Json& json) {
    // Braces evaluate left to right, so the first bad key in this order is the one reported.
    return {json::requireNumber(json, "red"), json::requireNumber(json, "green"),
            json::requireNumber(json, "blue"), json::requireNumber(json, "alpha")};
}

} // namespace tovrel
