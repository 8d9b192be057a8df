#pragma once

#include "Models/RopeSnapshot.h"
#include "Utilities/Geometry.h"

#include <deque>
#include <optional>
#include <vector>

namespace tovrel {

// The pointer rules of the overlay panel, in points with y downwards.
namespace OverlayPointer {

// A disc of the panel that takes the mouse: a charm's centre and its radius + 10 points.
struct Disc {
    Point center;
    double radius = 0;
    friend bool operator==(const Disc&, const Disc&) = default;
};

inline constexpr double kGrabMargin = 10; // points beyond a charm's radius

std::vector<Disc> grabDiscs(const RopeSnapshot& snapshot);

// What of the panel takes the mouse.
enum class InputArea { none, discs, whole };

// The whole panel while a charm is dragged or a drop hovers, the discs while the pointer
// hovers a charm, nothing otherwise.
InputArea inputArea(bool dragging, bool dropHovers, bool hovering);

// Canvas point of a screen point for a panel frame.
Point localPoint(Point pointer, const Rect& frame);

// The sideways shift and the rise (positive upwards) of the end of a pendulum of `length`
// points hung at the bottom charm's angle, against one hanging straight down.
Point charmSwing(const RopeSnapshot& snapshot, double length);

// The strip of the screen the hanging charm takes below the anchor; none without a charm or
// rope points. `hangsByOwnCord`: the bottom charm's picture holds its cord, so the strip runs to
// the panel's bottom.
std::optional<Rect> charmColumn(const RopeSnapshot& snapshot, const Rect& frame, bool hangsByOwnCord);

// Rectangles covering a disc, rows of `band` points, for window systems whose regions are
// rectangles; each row spans the disc's width at the row's middle.
std::vector<Rect> discRows(const Disc& disc, double band);

// The pointer's velocity from its recent samples, points per second.
class VelocityTracker {
public:
    // Samples older than this before the newest are dropped, seconds.
    static constexpr double kWindow = 0.1;

    void reset() { samples_.clear(); }
    void add(double time, Point location);
    // Over the samples of the last 0.1 s (the span between the oldest and the newest kept);
    // (0, 0) with fewer than two or without elapsed time.
    Point velocity() const;

private:
    struct Sample {
        double time;
        Point location;
    };
    std::deque<Sample> samples_;
};

} // namespace OverlayPointer

} // namespace tovrel
