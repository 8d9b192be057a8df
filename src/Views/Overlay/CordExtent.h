#pragma once

#include <QPainterPath>
#include <QRectF>
#include <optional>

namespace tovrel {

// Where a drawn cord can have pixels: nowhere farther than `reach` from its centre line.
// Erasing behind a charm needs to touch only that part of the charm's box.
struct CordExtent {
    QPainterPath path; // the centre line, straight segments, user coordinates
    double reach = 0;  // points

    // The part of `box` the cord can reach, or nothing when it never comes near.
    std::optional<QRectF> within(const QRectF& box) const;
};

} // namespace tovrel
