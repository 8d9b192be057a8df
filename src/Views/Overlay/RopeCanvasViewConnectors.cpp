// Hook connectors in front of the charms, and the knot where the cord is tied to a charm
// without a vector picture.
#include "Views/Overlay/DirectBlit.h"
#include "Views/Overlay/RopeCanvasView.h"
#include "Views/Overlay/RopeSurface.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

// Draws what joins rope and charm on the near side: metal fronts or chain end links for hooked
// charms, a ring for charms without a vector picture. hookConnector takes the layout from the kept
// hung layers or else has hungNow work it out, and drawHookConnectors passes it on for each
// visible rope style. drawEndLink also serves drawCharms, which asks it for the part behind the
// charm.
std::optional<HookConnectorRenderer::Layout> RopeCanvasView::hookConnector(int slot, const CharmPlacement& placement,
                                                                           const CharmLayer& layer,
                                                                           double canvasHeight) const {
    // A kept entry settles the answer even when its hook is empty: the layer then has no
    // connector, and nothing is worked out again.
    if (const HungLayer* kept = keptHung(slot, placement, layer, canvasHeight)) return kept->hook;
    return hungNow(slot, placement, layer, canvasHeight).hook;
}

void RopeCanvasView::drawHookConnectors(QPainter& painter, double canvasHeight) const {
    for (std::size_t i = 0; i < snapshot.charms.size() && i < charmSlots.size(); ++i) {
        for (const CharmLayer& layer : charmSlots[i]) {
            if (!(layer.opacity > 0.001)) continue;
            const auto layout = hookConnector(static_cast<int>(i), snapshot.charms[i], layer, canvasHeight);
            if (!layout) continue;
            for (const RopeStyleLayer& style : ropeStyleLayers) {
                if (!(style.opacity > 0.001)) continue;
                const double opacity = style.opacity * layer.opacity;
                if (isChain(style.style)) {
                    // Drawn by Qt, over what is held before it.
                    DirectBlit::flush(painter);
                    drawEndLink(painter, *layout, layer, style.style, opacity, false);
                } else if (const auto metal = HookConnectorRenderer::finish(style.style); metal && opacity > 0.001) {
                    HookConnectorRenderer::drawFront(*layout, *metal, opacity, painter);
                }
            }
        }
    }
}

// Draws one side of a chain's last link, cut at the depth of the bar above the eye. The two sides
// come from separate passes, so both must reach the same split, or the link would show a gap or an
// overlap.
void RopeCanvasView::drawEndLink(QPainter& painter, const HookConnectorRenderer::Layout& layout,
                                 const CharmLayer& layer, RopeStyle style, double opacity, bool behind) const {
    const auto& hooked = layer.hanging().hook;
    if (!hooked) return;
    // How deep the bar above the eye is on the canvas: the link crosses it behind the charm.
    const HookConnector& c = layout.connector;
    const QTransform h = layout.hardware();
    // Subtracting mapped points cancels the transform's shift but keeps its scale and turn. If
    // they land 6 points apart, split is -6: the rear part starts there and the front part ends
    // there.
    const QPointF bar = h.map(QPointF(c.centreX, c.eyeTop)) - h.map(QPointF(c.centreX, c.barTop(hooked->body)));
    const double depth = std::hypot(bar.x(), bar.y());
    const double split = -std::max(depth, 0.0);
    RopeSurface::LinkSpan span;
    if (behind)
        span.from = split;
    else
        span.to = split;
    RopeSurface::drawEndLink(style, layout.ropeEnd(), layout.ropeDirection(), cordWidth(), opacity, painter, span);
}

void RopeCanvasView::drawKnot(QPainter& painter) const {
    const CharmColor light = cordPalette().light;
    for (std::size_t i = 0; i < snapshot.charms.size() && i < charmSlots.size(); ++i) {
        const CharmPlacement& p = snapshot.charms[i];
        if (!(p.radius > 1)) continue;
        const auto& layers = charmSlots[i];
        // The last layer is the front one and decides for the slot; a slot with no layers still
        // gets its ring.
        if (!layers.empty() && layers.back().artwork.vector) continue;
        const Point centre = p.center - Point{std::cos(p.angle), std::sin(p.angle)} * (p.knotInset * p.radius);
        // A fifth of the charm's radius: `knotRadius` is the distance to the knot, not its size.
        const double r = 0.2 * p.radius;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(light.red, light.green, light.blue, 0.9), std::max(0.07 * p.radius, 1.0)));
        painter.drawEllipse(QPointF(centre.x, centre.y), r, r);
        painter.restore();
    }
}

} // namespace tovrel
