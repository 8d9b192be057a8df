#include "Views/Overlay/RopeDamage.h"

#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

namespace tovrel {

namespace {

// Antialiasing and rounding to device pixels spill at most this far (points).
constexpr double kSpill = 2;

QRectF around(Point p, double reach) {
    return {p.x - reach, p.y - reach, 2 * reach, 2 * reach};
}

bool finite(const QRectF& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// The span in x of the convex polygon `corners` over the rows from `top` to `bottom`.
std::pair<double, double> spanOver(const QPolygonF& corners, double top, double bottom) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const auto take = [&](double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    for (qsizetype i = 0; i < corners.size(); ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % corners.size()];
        if (a.y() >= top && a.y() <= bottom) take(a.x());
        for (const double y : {top, bottom}) {
            if ((a.y() - y) * (b.y() - y) < 0) take(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()));
        }
    }
    return {lo, hi};
}

// A charm layer's rectangle with its shadow and glow, turned as it is drawn: upright, the one
// rectangle; turned, the turned rectangle in a few bands across, which leave out most of the
// corners of the box around it.
void charmParts(const CharmLayer& layer, const RopeCanvasView::Hang& h, double glowSpread, std::vector<QRectF>& out) {
    const auto rect = CharmRenderer::canvasRect(layer.artwork, h.center, h.radius);
    if (!rect) return;
    const double side = std::max(rect->width, rect->height);
    // A composed sprite reaches a quarter of its side beyond the charm and drops its shadow a
    // further 0.08; a glow reaches three blur radii of its spread (rounded up by its small raster).
    const double fraction = std::max(0.25 + 0.08, glowSpread > 0 ? 3 * glowSpread + 0.02 : 0.0);
    const double margin = fraction * side + 1;
    const QRectF grown(rect->x - margin, rect->y - margin, rect->width + 2 * margin, rect->height + 2 * margin);
    const double rotation = layer.artwork.vector ? h.rotation : 0.0;
    if (rotation == 0) {
        out.push_back(grown.adjusted(-kSpill, -kSpill, kSpill, kSpill));
        return;
    }
    QTransform turn;
    turn.translate(h.center.x, h.center.y);
    turn.rotate(rotation * 180 / std::numbers::pi);
    turn.translate(-h.center.x, -h.center.y);
    const QPolygonF corners = turn.map(QPolygonF(QVector<QPointF>{grown.topLeft(), grown.topRight(),
                                                                  grown.bottomRight(), grown.bottomLeft()}));
    const QRectF box = corners.boundingRect();
    constexpr int kBands = 4;
    for (int k = 0; k < kBands; ++k) {
        const double top = box.top() + box.height() * k / kBands;
        const double bottom = k + 1 == kBands ? box.bottom() : box.top() + box.height() * (k + 1) / kBands;
        const auto [left, right] = spanOver(corners, top, bottom);
        if (!(left <= right)) return out.push_back(box.adjusted(-kSpill, -kSpill, kSpill, kSpill));
        out.emplace_back(QPointF(left - kSpill, top - (k == 0 ? kSpill : 0)),
                         QPointF(right + kSpill, bottom + (k + 1 == kBands ? kSpill : 0)));
    }
}

// The cord's path in pieces of at most about kPiece points each way, each grown by `reach`: a
// swinging cord crosses its panel on a slant, and the box around the whole of it is mostly empty.
// Pieces break only at points on the path, so each holds its stretch (a curve lies within the box
// of its control points).
void cordPieces(const QPainterPath& path, double reach, std::vector<QRectF>& out) {
    constexpr double kPiece = 40;
    const int count = path.elementCount();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool open = false;
    const auto close = [&] {
        if (open) out.emplace_back(QPointF(x0 - reach, y0 - reach), QPointF(x1 + reach, y1 + reach));
        open = false;
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) close();
        if (!open) {
            x0 = x1 = e.x;
            y0 = y1 = e.y;
            open = true;
        }
        x0 = std::min(x0, e.x);
        x1 = std::max(x1, e.x);
        y0 = std::min(y0, e.y);
        y1 = std::max(y1, e.y);
        const bool last = i + 1 == count;
        const bool onPath = last || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement;
        if (onPath && !last && !path.elementAt(i + 1).isMoveTo() && std::max(x1 - x0, y1 - y0) >= kPiece) {
            close();
            // The next piece starts where this one ends.
            x0 = x1 = e.x;
            y0 = y1 = e.y;
            open = true;
        }
    }
    close();
}

// The canvas in whole points.
QRect canvasPixels(QSizeF size) {
    return {0, 0, static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

// `r` rounded outwards to whole points, within `canvas`; none when nothing of it is left.
std::optional<QRect> wholePoints(const QRectF& given, const QRect& canvas) {
    if (!finite(given)) return std::nullopt;
    const QRectF r = given.intersected(QRectF(canvas));
    if (r.isEmpty()) return std::nullopt;
    return QRect(QPoint(static_cast<int>(std::floor(r.left())), static_cast<int>(std::floor(r.top()))),
                 QPoint(static_cast<int>(std::ceil(r.right())) - 1, static_cast<int>(std::ceil(r.bottom())) - 1));
}

} // namespace

std::vector<QRectF> RopeDamage::parts(const RopeCanvasView& canvas, QSizeF size) {
    const QRectF whole(QPointF(0, 0), size);
    const RopeSnapshot& snapshot = canvas.snapshot;
    if (snapshot.points.size() < 2) return {};
    if (snapshot.webBloom || canvas.isAirDropTargeted || canvas.hasPictureRope()) return {whole};

    std::vector<QRectF> out;
    const double height = size.height();
    const double r = canvas.cordReach() + kSpill;
    cordPieces(canvas.routed().path, r, out);

    const auto strength = tovrel::strength(canvas.glow);
    const double spread = strength ? strength->spread() : 0.0;
    const double w = canvas.cordWidth();
    for (std::size_t i = 0; i < snapshot.charms.size() && i < canvas.charmSlots.size(); ++i) {
        const CharmPlacement& p = snapshot.charms[i];
        const int slot = static_cast<int>(i);
        for (const CharmLayer& layer : canvas.charmSlots[i]) {
            const RopeCanvasView::Hang h = canvas.hang(slot, p, layer, height);
            charmParts(layer, h, spread, out);
            if (const auto hook = canvas.hookConnector(slot, p, layer, height)) {
                // Ring and cap lie in the picture's square; the cap's shadow a little beyond.
                const QRectF unit(0, 0, 1, 1);
                const QRectF drawn = hook->transform.mapRect(unit) | hook->hardware().mapRect(unit);
                const double m = 0.1 * std::max(drawn.width(), drawn.height()) + kSpill;
                out.push_back(drawn.adjusted(-m, -m, m, m));
                // A chain's end link hangs from the rope's end, a few cord widths long.
                out.push_back(around(hook->ropeEnd(), 10 * w + kSpill));
            }
        }
        // The knot ring of a charm without a picture sits on its axis, a fifth of the radius wide.
        const auto& layers = canvas.charmSlots[i];
        if (p.radius > 1 && !layers.empty() && !layers.back().artwork.vector)
            out.push_back(around(p.center, (std::abs(p.knotInset) + 0.3) * p.radius + kSpill));
    }
    for (const BeadPlacement& bead : snapshot.beads) {
        const double radius = std::max(bead.size.width, bead.size.height) / 2;
        out.push_back(around(bead.position, radius * std::numbers::sqrt2 + kSpill));
    }
    if ((canvas.importSpinnerAngle || canvas.isDropTargeted) && !snapshot.charms.empty())
        out.push_back(around(snapshot.charmCenter(), 1.45 * snapshot.charmRadius() + 3 + kSpill));

    std::erase_if(out, [](const QRectF& part) { return part.isEmpty(); });
    for (const QRectF& part : out) {
        if (!finite(part)) return {whole};
    }
    for (QRectF& part : out) part = part.intersected(whole);
    std::erase_if(out, [](const QRectF& part) { return part.isEmpty(); });
    return out;
}

QRectF RopeDamage::bounds(const RopeCanvasView& canvas, QSizeF size) {
    QRectF out;
    for (const QRectF& part : parts(canvas, size)) out |= part;
    return out;
}

QRegion RopeDamage::area(const RopeCanvasView& canvas, QSizeF size) {
    const QRect pixels = canvasPixels(size);
    std::vector<QRect> rects;
    for (const QRectF& part : parts(canvas, size)) {
        if (const auto r = wholePoints(part, pixels)) rects.push_back(*r);
    }
    return united(std::move(rects));
}

QRegion RopeDamage::region(const QRectF& last, const QRectF& current, QSizeF size) {
    const QRect pixels = canvasPixels(size);
    std::vector<QRect> rects;
    for (const QRectF& given : {last, current}) {
        if (const auto r = wholePoints(given, pixels)) rects.push_back(*r);
    }
    return united(std::move(rects));
}

QRegion RopeDamage::united(std::vector<QRect> rects) {
    std::erase_if(rects, [](const QRect& r) { return r.isEmpty(); });
    if (rects.size() < 2) return rects.empty() ? QRegion() : QRegion(rects.front());
    // Bands between consecutive top and bottom edges; within a band the spans of the rectangles
    // that cross it, merged where they overlap or touch; a band with the spans of the one above
    // it joins that one. This is the form QRegion keeps, so Qt takes the list as it is.
    std::vector<int> edges;
    edges.reserve(2 * rects.size());
    for (const QRect& r : rects) {
        edges.push_back(r.top());
        edges.push_back(r.top() + r.height());
    }
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::ranges::sort(rects, {}, &QRect::top);
    // The rectangles crossing the band, left to right: each starts and ends on an edge, so it
    // covers every band from its top to its bottom.
    std::vector<QRect> active, out;
    std::vector<std::pair<int, int>> spans, above;
    std::size_t next = 0, aboveFirst = 0;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const int top = edges[k], bottom = edges[k + 1];
        std::erase_if(active, [top](const QRect& r) { return r.top() + r.height() <= top; });
        for (; next < rects.size() && rects[next].top() == top; ++next) {
            const auto at = std::ranges::upper_bound(active, rects[next].left(), {}, &QRect::left);
            active.insert(at, rects[next]);
        }
        spans.clear();
        for (const QRect& r : active) {
            const int left = r.left(), right = r.left() + r.width();
            if (!spans.empty() && left <= spans.back().second) {
                spans.back().second = std::max(spans.back().second, right);
            } else {
                spans.emplace_back(left, right);
            }
        }
        if (!spans.empty() && spans == above) {
            for (std::size_t i = aboveFirst; i < out.size(); ++i) out[i].setBottom(bottom - 1);
            continue;
        }
        aboveFirst = out.size();
        for (const auto& [left, right] : spans) out.emplace_back(left, top, right - left, bottom - top);
        std::swap(spans, above);
    }
    QRegion region;
    region.setRects(out.data(), static_cast<int>(out.size()));
    return region;
}

QRegion RopeDamage::advance(const QRegion& current, QSizeF size) {
    const bool fresh = !last_ || size != size_;
    const QRegion out = fresh ? region(QRectF(QPointF(0, 0), size), {}, size) : current | *last_;
    last_ = current;
    size_ = size;
    return out;
}

} // namespace tovrel
