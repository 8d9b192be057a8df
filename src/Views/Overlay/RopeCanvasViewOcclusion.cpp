// Where each charm layer hangs on the canvas, and the cord cleared behind the charms.
#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/HookedCharm.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrel {

bool RopeCanvasView::hangsByOwnCord(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(charmSlots.size())) return false;
    const auto& layers = charmSlots[static_cast<std::size_t>(slot)];
    return !layers.empty() && layers.back().charm && layers.back().charm->hangsByOwnCord();
}

double RopeCanvasView::pivoted(double rotation, bool chained, const HookConnector& c, const Rect& body) {
    const double hookX = chained ? c.centreX : c.ring.midX();
    const double dy = c.eyeTop - body.midY();
    return dy < 0 ? rotation - std::atan2(hookX - body.midX(), -dy) : rotation;
}

RopeCanvasView::Hang RopeCanvasView::hang(int slot, const CharmPlacement& placement, const CharmLayer& layer,
                                          double canvasHeight) const {
    Hang h{placement.center, placement.radius * layer.scale, placement.angle - std::numbers::pi / 2};
    // A hooked charm turns so that its hook's eye sits straight above its body's centre.
    if (const auto hooked = hookedConnector(layer.charm.get())) {
        h.rotation = pivoted(h.rotation, isChained(), hooked->connector, hooked->body);
    }
    // A charm that brings its own cord stretches from the rope down along that cord.
    const auto& body = layer.artwork.bodyRegion;
    if (hangsByOwnCord(slot) && body && body->height > 0) {
        const auto& charms = snapshot.charms;
        const double start = slot > 0 && slot - 1 < static_cast<int>(charms.size())
                                 ? charms[static_cast<std::size_t>(slot - 1)].cordExit
                                 : 0.0;
        const Point top = cordCurve().point(start);
        const Point v = placement.center - top;
        const double d = v.magnitude();
        if (d <= 1) return h;
        const double reach = layer.scale * std::max(placement.radius + d, 0.96 * (canvasHeight - top.y));
        const double half = reach / 2;
        const Point u = v / d;
        h.center = top + u * half;
        h.rotation = std::atan2(u.y, u.x) - std::numbers::pi / 2;
        h.radius = std::max(body->width, body->height) / body->height * half;
    }
    return h;
}

void RopeCanvasView::eraseRopeBehindCharms(QPainter& painter, double canvasHeight,
                                           const CordExtent* cord) const {
    DrawingContext context = this->context(painter);
    for (std::size_t i = 0; i < snapshot.charms.size() && i < charmSlots.size(); ++i) {
        const CharmPlacement& placement = snapshot.charms[i];
        for (const CharmLayer& layer : charmSlots[i]) {
            const Hang h = hang(static_cast<int>(i), placement, layer, canvasHeight);
            const CharmRenderer::VectorPlacement erase{h.center,      h.radius,
                                                       layer.opacity, layer.artwork.vector ? h.rotation : 0.0,
                                                       true,          std::nullopt};
            if (erase.radius > 0.5 && erase.opacity > 0.001)
                CharmRenderer::eraseBehind(layer.artwork, erase, context, cord);
        }
    }
}

} // namespace tovrel
