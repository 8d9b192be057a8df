#pragma once

#include <QPainterPath>
#include <QRectF>
#include <optional>
#include <vector>

namespace tovrel {

// Where a drawn cord can have pixels: nowhere farther than `reach` from its centre line.
// Erasing behind a charm needs to touch only that part of the charm's box.
struct CordExtent {
    QPainterPath path; // the centre line, straight segments, user coordinates
    double reach = 0;  // points

    // The part of `box` the cord can reach, or nothing when it never comes near.
    std::optional<QRectF> within(const QRectF& box) const;
    // The same, as one rectangle for each stretch of the cord (the cord ends at a charm's hook and
    // starts again below it), merged where they come within `apart` of each other, so that even
    // grown by `apart / 2` they never overlap; empty when the cord never comes near.
    std::vector<QRectF> partsWithin(const QRectF& box, double apart) const;
};

} // namespace tovrel
