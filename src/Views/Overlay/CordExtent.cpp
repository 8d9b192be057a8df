#include "Views/Overlay/CordExtent.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tovrel {

namespace {

// The part of the segment a→b inside `box` (Liang–Barsky), as its two ends.
std::optional<std::pair<QPointF, QPointF>> clipped(QPointF a, QPointF b, const QRectF& box) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair{a + t0 * QPointF(dx, dy), a + t1 * QPointF(dx, dy)};
}

// The part of `box` within `reach` of the path's elements [first, end), which start with a move
// and are straight after it; `box` when a curve is among them.
std::optional<QRectF> reachedWithin(const QPainterPath& path, int first, int end, const QRectF& box, double reach) {
    if (!(reach >= 0) || !box.isValid()) return std::nullopt;
    // A cord pixel inside the box lies within reach of a centre-line point inside the grown box.
    const QRectF grown = box.adjusted(-reach, -reach, reach, reach);
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    const auto include = [&](QPointF p) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    };
    QPointF last;
    for (int i = first; i < end; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const QPointF point(e.x, e.y);
        if (e.type == QPainterPath::MoveToElement) {
            if (grown.contains(point)) include(point);
        } else if (e.type == QPainterPath::LineToElement) {
            if (const auto piece = clipped(last, point, grown)) {
                include(piece->first);
                include(piece->second);
            }
        } else {
            return box; // a curve can bulge beyond its points: no saving is safe
        }
        last = point;
    }
    if (!(left <= right)) return std::nullopt;
    const QRectF reached =
        QRectF(QPointF(left - reach, top - reach), QPointF(right + reach, bottom + reach)).intersected(box);
    if (reached.isEmpty()) return std::nullopt;
    return reached;
}

} // namespace

std::vector<QRectF> CordExtent::partsWithin(const QRectF& box, double apart) const {
    std::vector<QRectF> parts;
    // Each stretch on its own: the elements from one move to the next, read where they are.
    const int count = path.elementCount();
    int start = 0;
    const auto close = [&](int end) {
        if (end <= start) return;
        if (const auto part = reachedWithin(path, start, end, box, reach)) parts.push_back(*part);
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::ElementType type = path.elementAt(i).type;
        if (type == QPainterPath::MoveToElement) {
            close(i);
            start = i;
        } else if (type != QPainterPath::LineToElement) {
            // A curve: the whole reach, as one.
            if (const auto all = within(box)) return {*all};
            return {};
        }
    }
    close(count);
    // Rectangles that come near each other become one, so no pixel is erased twice.
    const double m = std::max(0.0, apart) / 2;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < parts.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                if (!parts[i].adjusted(-m, -m, m, m).intersects(parts[j].adjusted(-m, -m, m, m))) continue;
                parts[i] = parts[i].united(parts[j]);
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
    return parts;
}

std::optional<QRectF> CordExtent::within(const QRectF& box) const {
    return reachedWithin(path, 0, path.elementCount(), box, reach);
}

} // namespace tovrel
