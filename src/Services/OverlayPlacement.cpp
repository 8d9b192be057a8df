/*
 * Computes the overlay panel's rectangle from the settings, the screen bounds and the rope's
 * reach. frame() sizes the panel for the rope at rest, places it by its anchor and offsets, clamps
 * it, and then widens it if swingWidth() asks for more.
 */
#include "Services/OverlayPlacement.h"

#include "Utilities/DisplayChoice.h"

#include <algorithm>

namespace tovrel::OverlayPlacement {

// Twice the rope's sideways reach plus half the wider of charm and picture. Length 1, charm size 1
// and reach 1 on a rope that isn't elastic give 2 * (289.8 + 126) = 831.6.
double swingWidth(const OverlaySettings& settings, std::optional<double> pictureLength, double reach) {
    const double length = pictureLength.value_or(settings.ropeLength);
    const double span = length * 0.69 * kBaseHeight;
    const double elastic = settings.ropePhysics == RopePhysics::elastic ? 1.5 : 1;
    const double charmHalf = 0.3 * kBaseHeight * settings.charmSize;
    const double pictureHalf = pictureLength ? 0.25 * span : 0;
    return 2 * (span * reach * elastic + std::max(charmHalf, pictureHalf));
}

Frame frame(const OverlaySettings& s, const Rect& bounds, std::optional<double> pictureLength, double reach) {
    const double canvasLength = pictureLength ? *pictureLength * 1.3 : s.ropeLength;
    // Charm size 1 and length 1 make 0.3 + 0.69 + 0.01 = 1, the base height; anything smaller
    // keeps that height.
    const double factor = std::max(1.0, 0.3 * s.charmSize + 0.69 * canvasLength + 0.01);
    const double width = s.charmSize >= 1 ? kBaseWidth * s.charmSize : kBaseWidth;
    const double extra =
        s.ropePhysics == RopePhysics::elastic ? pictureLength.value_or(s.ropeLength) * 0.69 * 0.5 * kBaseHeight : 0;
    const double height = factor * kBaseHeight + extra;

    double x = 0;
    switch (s.anchor) {
    case OverlayAnchor::topLeading:
        x = bounds.minX() + kEdgeMargin;
        break;
    case OverlayAnchor::topCenter:
        x = bounds.midX() - width / 2;
        break;
    case OverlayAnchor::topTrailing:
        x = bounds.maxX() - width - kEdgeMargin;
        break;
    }
    x += s.horizontalOffset;
    const double top = bounds.minY() + s.verticalOffset;
    Rect panel = ScreenPlacement::clampAnchorPoint({x, top, width, height}, bounds);
    const double swing = swingWidth(s, pictureLength, reach);
    // Widened evenly on both sides after the clamp, so the rope's middle stays put: 740 growing to
    // 831.6 moves x left by 45.8, even past the bounds.
    if (swing > panel.width) {
        panel.x -= (swing - panel.width) / 2;
        panel.width = swing;
    }
    return {panel, {panel.width, panel.height - extra}};
}

} // namespace tovrel::OverlayPlacement
