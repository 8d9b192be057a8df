// Where each charm layer hangs on the canvas, and the cord cleared behind the charms.
#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace tovrel {

// Works out where charm layers hang and uses that to clear the cord behind them. hungNow does the
// full calculation, hangNow for the place and then the connector layout on top of it; hangCharms
// runs it over the slots to build a table. Lookups through hang and hungLayer go to keptHung
// first, which reads such a table from hung, and calculate only when it has no matching entry.
// Whether a slot hangs by its own cord is decided by its front layer alone.
bool RopeCanvasView::hangsByOwnCord(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(charmSlots.size())) return false;
    const auto& layers = charmSlots[static_cast<std::size_t>(slot)];
    return !layers.empty() && layers.back().charm && layers.back().charm->hangsByOwnCord();
}

// Takes the eye's lean from the vertical off the rotation. An eye 10 right of the body's centre
// and 10 above it leans 45 degrees, so the charm turns 45 degrees back and the eye comes to the
// top. An eye level with the centre or below it leaves the rotation as it was.
double RopeCanvasView::pivoted(double rotation, bool chained, const HookConnector& c, const Rect& body) {
    const double hookX = chained ? c.centreX : c.ring.midX();
    const double dy = c.eyeTop - body.midY();
    return dy < 0 ? rotation - std::atan2(hookX - body.midX(), -dy) : rotation;
}

RopeCanvasView::Hang RopeCanvasView::hang(int slot, const CharmPlacement& placement, const CharmLayer& layer,
                                          double canvasHeight) const {
    if (const HungLayer* kept = keptHung(slot, placement, layer, canvasHeight)) return kept->hang;
    return hangNow(slot, placement, layer, canvasHeight);
}

RopeCanvasView::HungLayer RopeCanvasView::hungLayer(int slot, const CharmPlacement& placement, const CharmLayer& layer,
                                                    double canvasHeight) const {
    if (const HungLayer* kept = keptHung(slot, placement, layer, canvasHeight)) return *kept;
    return hungNow(slot, placement, layer, canvasHeight);
}

// Calls hungNow and not hungLayer, so a new table never copies entries from the one in hung.
// Entries keep the order of charmSlots, because keptHung finds them by position.
RopeCanvasView::HungCharms RopeCanvasView::hangCharms(double canvasHeight) const {
    HungCharms out{canvasHeight, {}};
    const std::size_t count = std::min(snapshot.charms.size(), charmSlots.size());
    out.slots.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        out.slots[i].reserve(charmSlots[i].size());
        for (const CharmLayer& layer : charmSlots[i])
            out.slots[i].push_back(hungNow(static_cast<int>(i), snapshot.charms[i], layer, canvasHeight));
    }
    return out;
}

// Matches by address, not by value: placement and layer must be the canvas's own elements, and a
// copy gets null. A change made in place to a placement or layer is not noticed here, so hung has
// to be rebuilt after one.
const RopeCanvasView::HungLayer* RopeCanvasView::keptHung(int slot, const CharmPlacement& placement,
                                                          const CharmLayer& layer, double canvasHeight) const {
    if (!hung || slot < 0) return nullptr;
    const auto s = static_cast<std::size_t>(slot);
    if (s >= hung->slots.size() || s >= snapshot.charms.size() || s >= charmSlots.size()) return nullptr;
    if (&placement != &snapshot.charms[s]) return nullptr;
    const std::vector<CharmLayer>& layers = charmSlots[s];
    const std::vector<HungLayer>& kept = hung->slots[s];
    // std::less orders pointers even when they belong to different arrays, where a plain < gives
    // no specified result; layer may come from anywhere.
    if (kept.size() != layers.size() || std::less<>{}(&layer, layers.data()) ||
        !std::less<>{}(&layer, layers.data() + layers.size()))
        return nullptr;
    // Only a charm that hangs by its own cord reaches down the canvas: any other hangs the same
    // at every height.
    if (canvasHeight != hung->canvasHeight && hangsByOwnCord(slot)) return nullptr;
    return &kept[static_cast<std::size_t>(&layer - layers.data())];
}

RopeCanvasView::HungLayer RopeCanvasView::hungNow(int slot, const CharmPlacement& placement, const CharmLayer& layer,
                                                  double canvasHeight) const {
    const auto& hooked = layer.hanging().hook;
    HungLayer out{hangNow(slot, placement, layer, canvasHeight), std::nullopt, {}, {}, 0};
    if (hooked) {
        const Hang& h = out.hang;
        out.hook = HookConnectorRenderer::layout(hooked->connector, hooked->body, h.center, h.radius, h.rotation,
                                                 isChained());
    }
    // The hardware transform comes first, since the rope's end and direction are both derived from
    // it. Without a hook all three keep their defaults.
    if (out.hook) {
        out.hardware = out.hook->hardware();
        out.ropeEnd = out.hook->ropeEnd(out.hardware);
        out.ropeDirection = out.hook->ropeDirection(out.hardware);
    }
    return out;
}

RopeCanvasView::Hang RopeCanvasView::hangNow(int slot, const CharmPlacement& placement, const CharmLayer& layer,
                                             double canvasHeight) const {
    // Angles run from the x axis with y down, so a charm hanging straight down has angle π/2 and
    // rotation 0.
    Hang h{placement.center, placement.radius * layer.scale, placement.angle - std::numbers::pi / 2};
    // A hooked charm turns so that its hook's eye sits straight above its body's centre.
    if (const auto& hooked = layer.hanging().hook) {
        h.rotation = pivoted(h.rotation, isChained(), hooked->connector, hooked->body);
    }
    // A charm that brings its own cord stretches from the rope down along that cord.
    const auto& body = layer.artwork.bodyRegion;
    // The height test guards the division by body->height below. For such a charm the rotation set
    // here replaces the hook's turn.
    if (hangsByOwnCord(slot) && body && body->height > 0) {
        const auto& charms = snapshot.charms;
        // The first charm's cord starts at the top of the curve, a later one's where the cord
        // leaves the charm before it.
        const double start = slot > 0 && slot - 1 < static_cast<int>(charms.size())
                                 ? charms[static_cast<std::size_t>(slot - 1)].cordExit
                                 : 0.0;
        const Point top = cordCurve().point(start);
        const Point v = placement.center - top;
        const double d = v.magnitude();
        // Too short a distance gives no dependable direction, and zero would divide by zero; the
        // plain hang stands.
        if (d <= 1) return h;
        // With radius 20, d 100, canvas height 300, top.y 10 and scale 1 this is max(120, 278.4) =
        // 278.4, so half is 139.2 and the centre lies that far along the cord.
        const double reach = layer.scale * std::max(placement.radius + d, 0.96 * (canvasHeight - top.y));
        const double half = reach / 2;
        const Point u = v / d;
        h.center = top + u * half;
        h.rotation = std::atan2(u.y, u.x) - std::numbers::pi / 2;
        // The radius follows the body's longer side: a body 50 by 100 gets half itself, one 200 by
        // 100 gets twice half.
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
            // Uses the same place and the same upright rule as drawCharms, so the cleared shape
            // lines up with the charm drawn over it.
            const CharmRenderer::VectorPlacement erase{h.center,      h.radius,
                                                       layer.opacity, layer.artwork.vector ? h.rotation : 0.0,
                                                       true,          std::nullopt};
            if (erase.radius > 0.5 && erase.opacity > 0.001)
                CharmRenderer::eraseBehind(layer.artwork, erase, context, cord);
        }
    }
}

} // namespace tovrel
