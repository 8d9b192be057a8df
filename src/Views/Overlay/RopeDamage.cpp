#include "Views/Overlay/RopeDamage.h"

#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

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

// A charm layer's rectangle with its shadow and glow, turned as it is drawn.
QRectF charmBounds(const CharmLayer& layer, const RopeCanvasView::Hang& h, double glowSpread) {
    const auto rect = CharmRenderer::canvasRect(layer.artwork, h.center, h.radius);
    if (!rect) return {};
    const double side = std::max(rect->width, rect->height);
    // A composed sprite reaches a quarter of its side beyond the charm and drops its shadow a
    // further 0.08; a glow reaches three blur radii of its spread (rounded up by its small raster).
    const double fraction = std::max(0.25 + 0.08, glowSpread > 0 ? 3 * glowSpread + 0.02 : 0.0);
    const double margin = fraction * side + kSpill + 1;
    const QRectF grown(rect->x - margin, rect->y - margin, rect->width + 2 * margin, rect->height + 2 * margin);
    const double rotation = layer.artwork.vector ? h.rotation : 0.0;
    if (rotation == 0) return grown;
    QTransform turn;
    turn.translate(h.center.x, h.center.y);
    turn.rotate(rotation * 180 / std::numbers::pi);
    turn.translate(-h.center.x, -h.center.y);
    return turn.mapRect(grown);
}

} // namespace

QRectF RopeDamage::bounds(const RopeCanvasView& canvas, QSizeF size) {
    const QRectF whole(QPointF(0, 0), size);
    const RopeSnapshot& snapshot = canvas.snapshot;
    if (snapshot.points.size() < 2) return {};
    if (snapshot.webBloom || canvas.isAirDropTargeted || canvas.hasPictureRope()) return whole;

    const double height = size.height();
    const double r = canvas.cordReach() + kSpill;
    QRectF out = canvas.routed().path.boundingRect().adjusted(-r, -r, r, r);

    const auto strength = tovrel::strength(canvas.glow);
    const double spread = strength ? strength->spread() : 0.0;
    const double w = canvas.cordWidth();
    for (std::size_t i = 0; i < snapshot.charms.size() && i < canvas.charmSlots.size(); ++i) {
        const CharmPlacement& p = snapshot.charms[i];
        const int slot = static_cast<int>(i);
        for (const CharmLayer& layer : canvas.charmSlots[i]) {
            const RopeCanvasView::Hang h = canvas.hang(slot, p, layer, height);
            out |= charmBounds(layer, h, spread);
            if (const auto hook = canvas.hookConnector(slot, p, layer, height)) {
                // Ring and cap lie in the picture's square; the cap's shadow a little beyond.
                const QRectF unit(0, 0, 1, 1);
                const QRectF drawn = hook->transform.mapRect(unit) | hook->hardware().mapRect(unit);
                const double m = 0.1 * std::max(drawn.width(), drawn.height()) + kSpill;
                out |= drawn.adjusted(-m, -m, m, m);
                // A chain's end link hangs from the rope's end, a few cord widths long.
                out |= around(hook->ropeEnd(), 10 * w + kSpill);
            }
        }
        // The knot ring of a charm without a picture sits on its axis, a fifth of the radius wide.
        const auto& layers = canvas.charmSlots[i];
        if (p.radius > 1 && !layers.empty() && !layers.back().artwork.vector)
            out |= around(p.center, (std::abs(p.knotInset) + 0.3) * p.radius + kSpill);
    }
    for (const BeadPlacement& bead : snapshot.beads) {
        const double radius = std::max(bead.size.width, bead.size.height) / 2;
        out |= around(bead.position, radius * std::numbers::sqrt2 + kSpill);
    }
    if ((canvas.importSpinnerAngle || canvas.isDropTargeted) && !snapshot.charms.empty())
        out |= around(snapshot.charmCenter(), 1.45 * snapshot.charmRadius() + 3 + kSpill);

    if (!finite(out)) return whole;
    return out.intersected(whole);
}

QRegion RopeDamage::region(const QRectF& last, const QRectF& current, QSizeF size) {
    const QRect canvas(0, 0, static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    QRegion out;
    for (const QRectF& given : {last, current}) {
        if (!finite(given)) continue;
        const QRectF r = given.intersected(QRectF(canvas));
        if (r.isEmpty()) continue;
        out |= QRect(QPoint(static_cast<int>(std::floor(r.left())), static_cast<int>(std::floor(r.top()))),
                     QPoint(static_cast<int>(std::ceil(r.right())) - 1, static_cast<int>(std::ceil(r.bottom())) - 1));
    }
    return out;
}

QRegion RopeDamage::advance(const QRectF& current, QSizeF size) {
    const bool fresh = !last_ || size != size_;
    const QRegion out =
        fresh ? region(QRectF(QPointF(0, 0), size), current, size) : region(*last_, current, size);
    last_ = current;
    size_ = size;
    return out;
}

} // namespace tovrel
