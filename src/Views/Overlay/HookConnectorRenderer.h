#pragma once

#include "Models/RopeStyle.h"
#include "Utilities/Geometry.h"
#include "Models/Charms/HookConnector.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// Places a hooked charm's ring and cap on the canvas exactly where the charm is drawn, picks the
// ring's metal from the rope style, and draws the ring in two halves around the hook: the back
// (right) half before the charm, the front (left) half with the cap after all charms. (The
// cord's bend into a connector is the cord routing's.)
namespace HookConnectorRenderer {


// The ring metals, named in the image files by `word`.
enum class Finish : std::uint8_t { gold, brass, silver, gunmetal, neon };
std::string_view word(Finish finish);
// The metal of a rope style; none for the chain styles, which hang charms by their own links.
std::optional<Finish> finish(RopeStyle style);

// One charm layer's connector on the canvas.
struct Layout {
    HookConnector connector; // in the picture's unit square
    QTransform transform;    // the unit square onto the canvas, as the charm layer is drawn
    bool chained = false;    // the front rope style is a chain
    Point center;            // the charm layer's drawn centre

    // Where ring and hook touch: the ring's horizontal middle at the eye's top.
    Point contact() const;
    // What ring and cap are drawn with: the transform turned about `contact` so that their
    // vertical axis points at the charm's centre; the plain transform for chains.
    QTransform hardware() const;
    // Where the rope ends: the hook's eye for chains, else the connector's rope end.
    Point ropeEnd() const;
    // The same, under `hardware` already worked out for this layout.
    Point ropeEnd(const QTransform& hardware) const;
    // From the rope end towards the charm's centre, radians.
    double ropeDirection() const;
    // The same, under `hardware` already worked out for this layout.
    double ropeDirection(const QTransform& hardware) const;
};

// None for a body without size or a radius of 1 or less.
std::optional<Layout> layout(const HookConnector& connector, const Rect& body, Point center, double radius,
                             double rotation, bool chained);

// A connector image ("ring-gold", "cap-neon", …) from the resources' Connectors folder, decoded
// once and kept; a failed load is not kept, so it is tried again. Main thread only.
std::optional<QImage> image(const std::string& name);

// The right half of the ring, drawn before the charm.
void drawBack(const Layout& layout, Finish finish, double opacity, QPainter& painter);
// The cap with its shadow and the left half of the ring, drawn after all charms.
void drawFront(const Layout& layout, Finish finish, double opacity, QPainter& painter);
// The part of the picture's unit square that ring, cap and the cap's shadow of `finish` are drawn
// in, under the layout's `hardware` (its `hardware()`, worked out already).
Rect hardwareRect(const Layout& layout, Finish finish, const QTransform& hardware);

} // namespace HookConnectorRenderer

} // namespace tovrel
