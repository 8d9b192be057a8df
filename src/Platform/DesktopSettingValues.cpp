/*
 * Turns loosely typed portal numbers into optional settings and derives the two preferences from
 * them. assign() files each number under its namespace and key, and the readers then take the
 * first setting present.
 */
#include "Platform/DesktopSettingValues.h"

#include <cmath>

namespace tovrel {

bool DesktopSettingValues::reducesMotion() const {
    // The first key present decides alone: a stored 0 here gives false even when enableAnimations
    // is false.
    if (reducedMotion) return *reducedMotion == 1;
    if (enableAnimations) return !*enableAnimations;
    if (animationDurationFactor) return *animationDurationFactor == 0;
    return false;
}

ColorScheme DesktopSettingValues::scheme() const {
    if (colorScheme == 1u) return ColorScheme::dark;
    if (colorScheme == 2u) return ColorScheme::light;
    return ColorScheme::noPreference;
}

namespace {

std::optional<std::uint32_t> unsignedValue(std::optional<double> number) {
    // The negated test also refuses NaN, and the upper bound is the largest uint32, so the cast
    // stays in range; 1.5 is refused.
    if (!number || !(*number >= 0) || *number > 4294967295.0 || std::floor(*number) != *number) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

} // namespace

bool DesktopSettingValues::assign(std::string_view nameSpace, std::string_view key, std::optional<double> number) {
    if (number && !std::isfinite(*number)) number.reset();
    if (nameSpace == appearance && key == "reduced-motion") {
        reducedMotion = unsignedValue(number);
    } else if (nameSpace == appearance && key == "color-scheme") {
        colorScheme = unsignedValue(number);
    } else if (nameSpace == gnomeInterface && key == "enable-animations") {
        enableAnimations = number ? std::optional<bool>(*number != 0) : std::nullopt;
    } else if (nameSpace == kdeGlobals && key == "AnimationDurationFactor") {
        animationDurationFactor = number;
    } else {
        return false;
    }
    return true;
}

} // namespace tovrel
