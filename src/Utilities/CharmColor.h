#pragma once

#include "Utilities/Json.h"

namespace tovrel {

// A colour as four components of 0…1, stored as given (only `scaled` clamps).
struct CharmColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    constexpr CharmColor() = default;
    constexpr CharmColor(double r, double g, double b, double a = 1) : red(r), green(g), blue(b), alpha(a) {}

    friend constexpr bool operator==(const CharmColor&, const CharmColor&) = default;

    // Red, green and blue multiplied by `factor` and clamped to 0…1 (NaN becomes 0); alpha unchanged.
    CharmColor scaled(double factor) const;
    // The same colour with `alpha` replacing the old one.
    CharmColor withAlpha(double alpha) const;
    // from + (to − from) × t per component, with t = progress limited to 0…1 (NaN counts as 0).
    static CharmColor interpolate(const CharmColor& from, const CharmColor& to, double progress);

    Json toJson() const;
    // Throws DecodingError unless "red", "green", "blue" and "alpha" are all numbers.
    static CharmColor fromJson(const Json& json);
};

} // namespace tovrel
