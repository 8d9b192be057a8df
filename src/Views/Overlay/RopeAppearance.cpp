/*
 * Holds the fixed vector look of each rope style as one table row and blends two looks during a
 * change of style. appearance() hands out a reference into a table that lives for the rest of the
 * program, while interpolate() builds a new value and leaves the table untouched.
 */
#include "Views/Overlay/RopeAppearance.h"

#include <array>

namespace tovrel {

namespace {

constexpr CharmPalette palette(CharmColor primary, CharmColor secondary, CharmColor deep, CharmColor light) {
    return {primary, secondary, deep, light};
}

using T = RopeTexture;

// In case order; built on first use and kept.
const std::array<RopeAppearance, 9>& table() {
    // A function static is initialised once, even with several threads asking, and its rows never
    // move.
    static const std::array<RopeAppearance, 9> rows = [] {
        const CharmPalette thread = palette({0.47, 0.34, 0.11}, {0.31, 0.22, 0.06}, {0.16, 0.11, 0.03},
                                            {0.78, 0.62, 0.30});
        const CharmPalette leather = palette({0.36, 0.22, 0.13}, {0.25, 0.15, 0.08}, {0.11, 0.06, 0.03},
                                             {0.63, 0.45, 0.30});
        const CharmPalette goldChain = palette({0.72, 0.55, 0.19}, {0.50, 0.36, 0.10}, {0.24, 0.16, 0.04},
                                               {0.97, 0.86, 0.53});
        const CharmPalette silverChain = palette({0.69, 0.72, 0.77}, {0.47, 0.50, 0.55}, {0.21, 0.23, 0.27},
                                                 {0.97, 0.98, 1.00});
        const CharmPalette neon = palette({0.29, 0.92, 1.00}, {0.16, 0.60, 0.95}, {0.05, 0.16, 0.40},
                                          {0.88, 1.00, 1.00});
        const CharmPalette spider = palette({0.94, 0.95, 0.97}, {0.74, 0.77, 0.82}, {0.33, 0.36, 0.42},
                                            {1.00, 1.00, 1.00});
        const CharmPalette midnight = palette({0.16, 0.18, 0.29}, {0.09, 0.10, 0.18}, {0.03, 0.03, 0.07},
                                              {0.42, 0.46, 0.62});
        const CharmPalette temple = palette({0.87, 0.51, 0.09}, {0.66, 0.20, 0.07}, {0.29, 0.07, 0.03},
                                            {1.00, 0.82, 0.38});
        const CharmPalette silverCord = palette({0.80, 0.83, 0.88}, {0.58, 0.62, 0.69}, {0.26, 0.28, 0.33},
                                                {1.00, 1.00, 1.00});
        // Fields go by position: palette, width scale, minimum width, texture, glow, bead tint,
        // edge strength. Rows that stop before the last keep its default of 0. By the first row a
        // charm radius of 50 gives a width of 2.3, while a radius of 20 gives 0.92 and so falls
        // back to the minimum of 1.5.
        return std::array<RopeAppearance, 9>{{
            {thread, 0.046, 1.5, {T::Twist{1.5, 0.2}}, 0, std::nullopt},
            {leather, 0.07, 2.2, {T::Strap{0.2}}, 0, leather},
            {goldChain, 0.088, 2.2, {T::Links{2.05, 0.62}}, 0, std::nullopt},
            {silverChain, 0.082, 2.1, {T::Links{1.95, 0.6}}, 0, silverChain},
            {neon, 0.04, 1.4, {T::Smooth{}}, 1.0, neon},
            {spider, 0.038, 1.55, {T::Web{1.55, 0.28}}, 0.26, spider},
            {midnight, 0.068, 1.9, {T::Braid{2.1, 0.24}}, 0, midnight, 0.8},
            {temple, 0.052, 1.6, {T::Twist{1.15, 0.26}}, 0, temple},
            {silverCord, 0.054, 1.7, {T::Twist{1.35, 0.22}}, 0, silverCord},
        }};
    }();
    return rows;
}

} // namespace

// The case number is the row index, so it must stay within 0 to 8: a new style needs its row at
// the same place and a larger array size.
const RopeAppearance& appearance(RopeStyle style) { return table()[caseNumber(style)]; }

RopeAppearance RopeAppearance::interpolate(const RopeAppearance& from, const RopeAppearance& to, double progress) {
    // At most 0 (NaN too) is 0, above 1 is 1.
    const double t = !(progress > 0) ? 0.0 : (progress > 1 ? 1.0 : progress);
    // Linear blend: an edge strength going from 0 to 0.8 is 0.2 at t = 0.25. Since texture and
    // bead tint switch at once, even t = 0 doesn't give back `from` when those differ.
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {CharmPalette::interpolate(from.palette, to.palette, t),
            mix(from.widthScale, to.widthScale),
            mix(from.minimumWidth, to.minimumWidth),
            to.texture,
            mix(from.glowStrength, to.glowStrength),
            to.beadTint,
            mix(from.edgeStrength, to.edgeStrength)};
}

} // namespace tovrel
