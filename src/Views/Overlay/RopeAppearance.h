#pragma once

#include "Models/RopeStyle.h"
#include "Utilities/CharmPalette.h"

#include <optional>
#include <variant>

namespace tovrel {

// The pattern drawn over a vector cord's body. Payloads are factors of the cord width,
// except `thickness`.
struct RopeTexture {
    struct Twist {
        double pitch;
        double offset;
        friend constexpr bool operator==(const Twist&, const Twist&) = default;
    };
    struct Braid {
        double pitch;
        double offset;
        friend constexpr bool operator==(const Braid&, const Braid&) = default;
    };
    struct Links {
        double pitch;
        double thickness;
        friend constexpr bool operator==(const Links&, const Links&) = default;
    };
    struct Web {
        double pitch;
        double offset;
        friend constexpr bool operator==(const Web&, const Web&) = default;
    };
    struct Smooth {
        friend constexpr bool operator==(const Smooth&, const Smooth&) = default;
    };
    // A flat thong: dark cut edges `edge` of the width wide on both sides, a flat sheen between.
    struct Strap {
        double edge;
        friend constexpr bool operator==(const Strap&, const Strap&) = default;
    };

    std::variant<Twist, Braid, Links, Web, Smooth, Strap> value;

    friend constexpr bool operator==(const RopeTexture&, const RopeTexture&) = default;
};

// The vector look of a rope style.
struct RopeAppearance {
    CharmPalette palette;   // primary: body end and glow; secondary: body start, marks; deep: dark strokes; light: highlights
    double widthScale = 0;  // cord width per point of the bottom charm's radius
    double minimumWidth = 0; // points; the cord is never thinner
    RopeTexture texture;
    double glowStrength = 0; // 0…1; above 0.001 the cord glows and its highlight becomes a core line
    std::optional<CharmPalette> beadTint; // palette the beads take from the rope
    double edgeStrength = 0; // 0…1: a rim of the light colour round the body, for a dark cord on a dark desktop

    friend constexpr bool operator==(const RopeAppearance&, const RopeAppearance&) = default;

    // Palette, widths, glow and edge blended; texture and bead tint are always `to`'s.
    static RopeAppearance interpolate(const RopeAppearance& from, const RopeAppearance& to, double progress);
};

// The fixed look of each style.
const RopeAppearance& appearance(RopeStyle style);

} // namespace tovrel
