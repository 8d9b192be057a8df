#pragma once

#include <array>

namespace tovrel::MenuBarIconGeometry {

// The glyph in artwork units: a ring of radius 1 centred at the origin (y down), a small loop on
// top where the cord meets it, and three beads above that.
struct Bead {
    double centerY;
    double radius;
};
inline constexpr std::array<Bead, 3> beads{{{-1.45, 0.17}, {-1.84, 0.235}, {-2.18, 0.163}}};
inline constexpr double lineWidth = 0.2;
inline constexpr double loopCenterY = -1.08, loopRadius = 0.16;
inline constexpr double innerRingRadius = 0.56, dotRadius = 0.27;

// The top of the highest bead; -1 (the ring's top) without beads.
constexpr double top() {
    double value = beads.empty() ? -1.0 : beads[0].centerY - beads[0].radius;
    for (const Bead& bead : beads) value = bead.centerY - bead.radius < value ? bead.centerY - bead.radius : value;
    return value;
}
// From the top of the highest bead to the bottom of the ring, plus one line width.
constexpr double height() {
    return 1 - top() + lineWidth;
}
// The ring's diameter plus one line width.
inline constexpr double width = 2.2;

// The glyph's canvas is 18 × 18 points; its drawing spans 16.5 of them.
inline constexpr double canvas = 18;
constexpr double scale() {
    return 16.5 / (width > height() ? width : height());
}
// Where the ring's centre lies on the canvas: the glyph's extent, from top() to +1, centred.
inline constexpr double centerX = canvas / 2;
constexpr double centerY() {
    return canvas / 2 - 0.5 * scale() * (top() + 1);
}

} // namespace tovrel::MenuBarIconGeometry
