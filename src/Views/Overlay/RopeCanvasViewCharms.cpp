// Beads, charm glow and the charms themselves, each slot's layers back to front.
#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/DirectBlit.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <unordered_map>

namespace tovrel {

// Paints what hangs in the charm slots: beads look up their owner's slot, while glow and charms
// walk snapshot.charms and charmSlots side by side and stop at the shorter list. The glow and
// charm passes both ask hang() for centre, radius and rotation, so with the same canvas height a
// halo sits round its charm. A hook connector is split over two passes: its rear half goes down
// here before the charm, and drawHookConnectors adds the front half.
void RopeCanvasView::drawBeads(QPainter& painter) const {
    if (snapshot.beads.empty()) return;
    // The local hides the method of the same name even in its own initializer, so the call needs
    // this->.
    DrawingContext context = this->context(painter);
    std::unordered_map<int, int> counts;
    for (const BeadPlacement& bead : beadPlacements()) {
        // The index is used up even when the bead is skipped, so the next bead of the same owner
        // still shows the following bead of the picture.
        const int index = counts[bead.owner]++;
        // The sign is tested before the cast below, which would turn an owner of -1 into a huge
        // index.
        if (bead.owner < 0 || bead.owner >= static_cast<int>(charmSlots.size())) continue;
        for (const CharmLayer& layer : charmSlots[static_cast<std::size_t>(bead.owner)]) {
            for (const RopeStyleLayer& style : ropeStyleLayers) {
                // The two fades multiply: a style at 0.5 on a layer at 0.4 draws the bead at 0.2.
                // The negated test also drops a NaN.
                const double opacity = style.opacity * layer.opacity;
                if (!(opacity > 0.001)) continue;
                CharmRenderer::drawBead(layer.artwork, index, bead, context, opacity,
                                        VectorTint::make(appearance(style.style).beadTint));
            }
        }
    }
}

void RopeCanvasView::drawGlow(QPainter& painter, double canvasHeight) const {
    const auto level = strength(glow);
    if (!level) return;
    DrawingContext context = this->context(painter);
    for (std::size_t i = 0; i < snapshot.charms.size() && i < charmSlots.size(); ++i) {
        for (const CharmLayer& layer : charmSlots[i]) {
            const Hang h = hang(static_cast<int>(i), snapshot.charms[i], layer, canvasHeight);
            const CharmRenderer::VectorPlacement placement{
                h.center, h.radius, layer.opacity, layer.artwork.vector ? h.rotation : 0.0, true, std::nullopt};
            CharmRenderer::drawAmbientGlow(layer.artwork, layer.charm->palette(), context, placement, *level);
        }
    }
}

void RopeCanvasView::drawCharms(QPainter& painter, double canvasHeight) const {
    DrawingContext context = this->context(painter);
    for (std::size_t i = 0; i < snapshot.charms.size() && i < charmSlots.size(); ++i) {
        const CharmPlacement& placement = snapshot.charms[i];
        for (const CharmLayer& layer : charmSlots[i]) {
            const Hang h = hang(static_cast<int>(i), placement, layer, canvasHeight);
            // Rear half first, then the charm, one layer at a time: where they overlap, a later
            // layer's charm covers the connector of the layer before it.
            if (const auto layout = hookConnector(static_cast<int>(i), placement, layer, canvasHeight)) {
                for (const RopeStyleLayer& style : ropeStyleLayers) {
                    const auto metal = HookConnectorRenderer::finish(style.style);
                    if (style.opacity > 0.001 && metal)
                        HookConnectorRenderer::drawBack(*layout, *metal, style.opacity * layer.opacity,
                                                        painter);
                    else if (style.opacity > 0.001 && isChain(style.style)) {
                        // Drawn by Qt, over what is held before it.
                        DirectBlit::flush(painter);
                        drawEndLink(painter, *layout, layer, style.style, style.opacity * layer.opacity, true);
                    }
                }
            }
            // Bitmap and silhouette charms are always drawn upright.
            CharmRenderer::draw(layer.artwork, layer.charm->palette(), context, h.center, h.radius, layer.opacity,
                                layer.artwork.vector ? h.rotation : 0.0, true);
        }
    }
}

} // namespace tovrel
