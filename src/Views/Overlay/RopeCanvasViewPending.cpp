// Stand-ins for the canvas's charm passes while the charm drawing is on its own branch: the plain
// hang, the own-cord query, the occlusion erase (shape by shape with destination-out on the cord
// layer) and the knot. The charm, bead, glow, connector and feedback passes draw nothing yet.
#include "Views/Overlay/RopeCanvasView.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace tovrel {

// Places charms by their placement alone and uses that to clear the cord and draw knot rings. The
// slot and canvas height do not affect this hang, so a charm with its own cord is placed like any
// other. eraseRopeBehindCharms takes its centre, radius and rotation from hang, while drawKnot
// works from the placement itself.
RopeCanvasView::Hang RopeCanvasView::hang(int, const CharmPlacement& placement, const CharmLayer& layer,
                                          double) const {
    return {placement.center, placement.radius * layer.scale, placement.angle - std::numbers::pi / 2};
}

// A slot without a front layer, or a layer without a charm, counts as not hanging by its own cord.
bool RopeCanvasView::hangsByOwnCord(int slot) const {
    const CharmLayer* front = frontLayer(slot);
    return front && front->charm && front->charm->hangsByOwnCord();
}

std::optional<CordRouting::ConnectorEnd> RopeCanvasView::hookConnectorEnd(int, const CharmPlacement&,
                                                                          const CharmLayer&, double) const {
    return std::nullopt;
}

// The painter must be on a layer that holds only the cord, since destination-out takes away
// whatever is already there. What stays is one minus the shape's alpha times the layer's opacity:
// an opaque shape at 0.25 leaves 75 % of the cord.
void RopeCanvasView::eraseRopeBehindCharms(QPainter& painter, double canvasHeight) const {
    for (std::size_t i = 0; i < snapshot.charms.size() && i < charmSlots.size(); ++i) {
        for (const CharmLayer& layer : charmSlots[i]) {
            const Hang h = hang(static_cast<int>(i), snapshot.charms[i], layer, canvasHeight);
            // Written as negated comparisons so that a NaN radius or opacity is skipped too.
            if (!(h.radius > 0.5) || !(layer.opacity > 0.001)) continue;
            painter.save();
            // Moving to the centre before turning makes the charm turn about its own centre; the
            // square below is laid out round that origin.
            painter.translate(h.center.x, h.center.y);
            if (layer.artwork.vector && h.rotation != 0) painter.rotate(h.rotation * 180 / std::numbers::pi);
            painter.setOpacity(layer.opacity);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            const QRectF square(-h.radius, -h.radius, 2 * h.radius, 2 * h.radius);
            if (layer.artwork.bitmap) {
                painter.drawImage(square, *layer.artwork.bitmap);
            } else {
                // Maps the unit square onto the charm's square: at radius 20 the silhouette's
                // point (0.5, 0.5) lands on the centre. Only the fill's alpha counts in this mode,
                // not its colour.
                painter.translate(square.topLeft());
                painter.scale(square.width(), square.height());
                painter.fillPath(layer.artwork.silhouette, Qt::black);
            }
            // Undoes the move, turn, opacity and composition mode, which would otherwise carry
            // over to the next layer.
            painter.restore();
        }
    }
}

void RopeCanvasView::drawBeads(QPainter&) const {}
void RopeCanvasView::drawGlow(QPainter&, double) const {}
void RopeCanvasView::drawCharms(QPainter&, double) const {}
void RopeCanvasView::drawHookConnectors(QPainter&, double) const {}
void RopeCanvasView::drawActivity(QPainter&) const {}
void RopeCanvasView::drawAirDropFeedback(QPainter&, QSizeF) const {}

void RopeCanvasView::drawKnot(QPainter& painter) const {
    for (std::size_t i = 0; i < snapshot.charms.size(); ++i) {
        if (i >= charmSlots.size()) continue;
        const CharmPlacement& p = snapshot.charms[i];
        if (!(p.radius > 1)) continue;
        if (!charmSlots[i].empty() && charmSlots[i].back().artwork.vector) continue;
        const Point centre = p.center - Point{std::cos(p.angle), std::sin(p.angle)} * (p.knotInset * p.radius);
        const double radius = 0.2 * p.radius;
        const CharmColor& light = cordPalette().light;
        // The line is 0.07 of the radius but at least 1 point: radius 10 would give 0.7 and gets
        // 1, radius 20 gets 1.4.
        QPen pen(QColor::fromRgbF(static_cast<float>(light.red), static_cast<float>(light.green),
                                  static_cast<float>(light.blue), 0.9f),
                 std::max(0.07 * p.radius, 1.0));
        painter.save();
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
        painter.restore();
    }
}

} // namespace tovrel
