/*
 * Picks, derives, blends and stores the four colours of a palette, leaving the arithmetic on
 * components to CharmColor. The braced lists are positional, so they must follow the field order
 * primary, secondary, deep, light.
 */
#include "Utilities/CharmPalette.h"

namespace tovrel {

CharmColor CharmPalette::color(CharmInk ink) const {
    switch (ink) {
    case CharmInk::primary:
        return primary;
    case CharmInk::secondary:
        return secondary;
    case CharmInk::deep:
        return deep;
    case CharmInk::light:
        return light;
    case CharmInk::glint:
        // No field holds this ink, so it leaves the switch for the fixed colour below.
        break;
    }
    return {1, 1, 1, 0.85};
}

CharmPalette CharmPalette::derived(const CharmColor& base) {
    // A base red of 0.5 gives 0.5, 0.36, 0.225 and 0.775. The two scaled shades keep the base's
    // alpha, while the light one also moves its alpha toward 1.
    return {base, base.scaled(0.72), base.scaled(0.45), CharmColor::interpolate(base, {1, 1, 1, 1}, 0.55)};
}

CharmPalette CharmPalette::interpolate(const CharmPalette& from, const CharmPalette& to, double progress) {
    return {CharmColor::interpolate(from.primary, to.primary, progress),
            CharmColor::interpolate(from.secondary, to.secondary, progress),
            CharmColor::interpolate(from.deep, to.deep, progress),
            CharmColor::interpolate(from.light, to.light, progress)};
}

Json CharmPalette::toJson() const {
    return {{"primary", primary.toJson()},
            {"secondary", secondary.toJson()},
            {"deep", deep.toJson()},
            {"light", light.toJson()}};
}

CharmPalette CharmPalette::fromJson(const Json& json) {
    return {CharmColor::fromJson(json::require(json, "primary")),
            CharmColor::fromJson(json::require(json, "secondary")),
            CharmColor::fromJson(json::require(json, "deep")),
            CharmColor::fromJson(json::require(json, "light"))};
}

} // namespace tovrel
