#pragma once

#include "Models/OverlaySettings.h"
#include "Utilities/Geometry.h"

#include <optional>

namespace tovrel {

// Where the overlay panel goes and how large it is, in points with y downwards.
namespace OverlayPlacement {

inline constexpr double kBaseWidth = 740;  // points
inline constexpr double kBaseHeight = 420; // points
inline constexpr double kEdgeMargin = 12;  // points from the screen's side for the side anchors

struct Frame {
    Rect panel;       // the panel on screen
    Size canvas;      // what the rope is laid out in: the panel less an elastic rope's stretch room
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The width the swinging rope needs, points. `pictureLength` is the rope length of a picture
// charm hung in parts, when one hangs; `reach` the dragged node's reach ratio.
double swingWidth(const OverlaySettings& settings, std::optional<double> pictureLength, double reach);

// The panel's frame on a screen whose placement bounds are `bounds`.
Frame frame(const OverlaySettings& settings, const Rect& bounds, std::optional<double> pictureLength, double reach);

} // namespace OverlayPlacement

} // namespace tovrel
