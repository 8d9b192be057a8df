/*
 * Turns rope snapshots and pointer samples into the geometry the overlay needs for mouse input and
 * for what hangs beside or below the charm. The functions keep no state between calls;
 * VelocityTracker alone remembers samples. Snapshot points are local to the panel, and the first
 * one is the rope's anchor.
 */
#include "Services/OverlayPointer.h"

#include <algorithm>
#include <cmath>

namespace tovrel::OverlayPointer {

std::vector<Disc> grabDiscs(const RopeSnapshot& snapshot) {
    std::vector<Disc> discs;
    discs.reserve(snapshot.charms.size());
    for (const CharmPlacement& charm : snapshot.charms)
        discs.push_back({charm.center, charm.radius + kGrabMargin});
    return discs;
}

InputArea inputArea(bool dragging, bool dropHovers, bool hovering) {
    if (dragging || dropHovers) return InputArea::whole;
    return hovering ? InputArea::discs : InputArea::none;
}

Point localPoint(Point pointer, const Rect& frame) {
    return pointer - frame.origin();
}

Point charmSwing(const RopeSnapshot& snapshot, double length) {
    const std::optional<CharmPlacement> bottom = snapshot.bottomCharm();
    if (!bottom || snapshot.points.empty()) return {};
    const Point v = bottom->center - snapshot.points.front();
    const double d = v.magnitude();
    // Within a point of the anchor the direction means nothing; the negated test also turns away
    // NaN.
    if (!(d > 1)) return {};
    Point u = v / d;
    // Limits the angle to about 69 degrees from vertical, also for a charm above its anchor. The
    // pair 0.9367 and 0.35 keeps the vector at length 1, so a pendulum of 100 shifts at most 93.7
    // and rises at most 65.
    if (u.y < 0.35) u = {u.x < 0 ? -0.9367496997597597 : 0.9367496997597597, 0.35};
    return {length * u.x, length - length * u.y};
}

std::optional<Rect> charmColumn(const RopeSnapshot& snapshot, const Rect& frame, bool hangsByOwnCord) {
    const std::optional<CharmPlacement> bottom = snapshot.bottomCharm();
    if (!bottom || snapshot.points.empty()) return std::nullopt;
    const Point anchor = snapshot.points.front();
    const double d = bottom->center.distance(anchor);
    const double reach = hangsByOwnCord ? frame.height : anchor.y + d + bottom->radius;
    const double h = std::min(frame.height, reach);
    double largest = 0;
    for (const CharmPlacement& charm : snapshot.charms)
        largest = std::max(largest, charm.radius);
    const double w = largest > 12 ? largest : 12;
    // Capped at `h` so the strip's height can't turn negative when the anchor lies below the
    // panel's bottom.
    const double top = std::min(anchor.y, h);
    return Rect{frame.x + anchor.x - w, frame.y + top, 2 * w, h - top};
}

std::vector<Rect> discRows(const Disc& disc, double band) {
    std::vector<Rect> rows;
    if (!(disc.radius > 0) || !(band > 0)) return rows;
    // Rounding up makes rows no taller than `band` that fill the disc exactly: radius 10 and band
    // 6 give 4 rows of 5.
    const int count = std::max(1, static_cast<int>(std::ceil(2 * disc.radius / band)));
    const double step = 2 * disc.radius / count;
    for (int i = 0; i < count; ++i) {
        const double top = disc.center.y - disc.radius + i * step;
        // The widest point of the row, so the rows cover the whole disc.
        const double nearest = std::min(std::abs(top - disc.center.y), std::abs(top + step - disc.center.y));
        // A row touching the centre line takes the full radius. For radius 10, the row from -10 to
        // -5 uses its nearer edge, 5, and gets a half width of 8.66.
        const double dy = (top <= disc.center.y && top + step >= disc.center.y) ? 0 : nearest;
        const double half = std::sqrt(std::max(0.0, disc.radius * disc.radius - dy * dy));
        rows.push_back({disc.center.x - half, top, 2 * half, step});
    }
    return rows;
}

void VelocityTracker::add(double time, Point location) {
    samples_.push_back({time, location});
    // The newest two samples stay however old the first is, so a slow stream of events still gives
    // a velocity.
    while (samples_.size() > 2 && time - samples_.front().time > kWindow)
        samples_.pop_front();
}

Point VelocityTracker::velocity() const {
    if (samples_.size() < 2) return {};
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const double dt = last.time - first.time;
    // Two samples 0.15 s apart still count, but after a longer gap, such as 0.5 s, the pointer is
    // taken as resting.
    if (!(dt > 0) || dt > kWindow * 2) return {};
    return (last.location - first.location) / dt;
}

} // namespace tovrel::OverlayPointer
