#pragma once

#include "Models/Charms/Charm.h"
#include "Models/Charms/PicturePart.h"
#include "Models/Charms/SVGCharm.h"
#include "Models/GlowLevel.h"
#include "Models/RopeSnapshot.h"
#include "Physics/RopeCurve.h"
#include "Views/Overlay/CordExtent.h"
#include "Views/Overlay/CordRouting.h"
#include "Views/Overlay/DrawingContext.h"
#include "Views/Overlay/HookConnectorRenderer.h"
#include "Views/Overlay/RopeCord.h"
#include "Views/Overlay/RopeStyleTransition.h"

#include <QPainterPath>
#include <QSizeF>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace tovrel {

// One charm drawn at a rope place.
struct CharmLayer {
    CharmRef charm;
    CharmArtwork artwork;
    double opacity = 1; // fade of this layer, 0…1
    double scale = 1;   // size relative to the placement's radius

    // Without artwork the charm's hanging artwork is taken.
    CharmLayer(CharmRef charm, std::optional<CharmArtwork> artwork, double opacity, double scale);

    // What the charm tells of how it hangs: its hook connector when it hangs by one, where the
    // cord meets it, and whether it is part of a picture charm. Asked of the charm once and shared
    // by every copy of the layer: the overlay keeps its layers from frame to frame while the rope
    // moves, and the charm's answers do not change (`charm` is not changed after either).
    struct Hanging {
        std::optional<SVGCharm::Connector> hook;
        CordRouting::CharmGeometry cord;
        const PicturePart* picture = nullptr;
    };
    const Hanging& hanging() const;

private:
    struct Kept;
    std::shared_ptr<Kept> kept_;
};

// The routed cord: one subpath per stretch, and the arc length at which each starts.
struct RopeCanvasPath {
    QPainterPath path;
    std::vector<double> starts;
};

// Draws one frame of the ornament from a snapshot and its inputs; holds no state of its own.
struct RopeCanvasView {
    using Hang = CordRouting::Hang;
    using CordStretch = CordRouting::CordStretch;
    using Exit = CordRouting::Exit;

    // One charm layer as a frame hangs it: where, and its hook's connector placed with it.
    struct HungLayer {
        Hang hang;
        std::optional<HookConnectorRenderer::Layout> hook;
        // Of `hook`, when there is one: its hardware transform, rope end and rope direction.
        QTransform hardware;
        Point ropeEnd;
        double ropeDirection = 0;
    };
    // Every charm layer of a frame hung on a canvas `canvasHeight` points high: by slot, each
    // slot's back to front.
    struct HungCharms {
        double canvasHeight = 0;
        std::vector<std::vector<HungLayer>> slots;
    };

    RopeSnapshot snapshot;
    std::vector<std::vector<CharmLayer>> charmSlots; // one per placement; each back to front
    RopeAppearance ropeAppearance = appearance(RopeStyle::thread);
    std::vector<RopeStyleLayer> ropeStyleLayers{{RopeStyle::thread, 1}}; // back to front
    GlowLevel glow = GlowLevel::soft;
    bool isDropTargeted = false;
    bool isAirDropTargeted = false;
    std::optional<int> airDropTargetSlot;
    std::optional<std::string> airDropLabel;
    std::optional<double> importSpinnerAngle; // radians
    // What the charm rasters are keyed by besides the display scale: the dark appearance, and
    // who they are made for (the overlay sets `overlay`; previews in windows keep `interface`).
    bool darkAppearance = false;
    ArtworkUsage artworkUsage = ArtworkUsage::interface;
    // The painter's target is clear wherever the frame draws (the overlay clears what it
    // repaints): the cord is then drawn and erased in place rather than in a buffer of its own.
    bool startsClear = false;
    // The routed cord of this very frame when it was worked out already (the overlay routes it
    // once, for the frame's damage, and draws with the same); else it is routed when needed.
    std::shared_ptr<const RopeCanvasPath> route;
    // This very frame's charm layers when they were hung already (the overlay hangs them once,
    // for the route, the damage and the drawing alike); else each is hung when asked.
    std::shared_ptr<const HungCharms> hung;

    // Hangs the charms and routes the cord of this frame on a canvas `canvasHeight` points high,
    // and keeps both (`hung`, `route`) for whatever works on the frame next. The snapshot and the
    // charms must not change after.
    void settle(double canvasHeight);

    // The frame, into a painter over a canvas of `size` points. Main thread only.
    void draw(QPainter& painter, QSizeF size) const;

    // Shared derived values.
    double cordWidth() const;
    // How far from its centre line the cord's drawing can reach, points.
    double cordReach() const;
    // Whether any charm hangs by a rope drawn in its own picture.
    bool hasPictureRope() const;
    bool isChained() const;
    RopeCurve cordCurve() const;
    const CharmPalette& cordPalette() const { return ropeAppearance.palette; }

    using PathAndStarts = RopeCanvasPath;
    // `route` when set, else the cord routed now.
    std::shared_ptr<const PathAndStarts> routed() const;
    // The cord layer: cord, picture ropes, then the erase behind charms.
    void drawRope(QPainter& painter, double canvasHeight) const;
    void drawRope(QPainter& painter, double canvasHeight, const PathAndStarts& route) const;
    void drawCord(const QPainterPath& path, const std::vector<double>& starts, Point end,
                  QPainter& painter) const;
    void drawPictureRopes(QPainter& painter) const;

    // Cord routing.
    std::vector<CordStretch> cordStretches() const;
    PathAndStarts ropePathAndStarts() const;
    std::vector<BeadPlacement> beadPlacements() const;

    // The front (last) layer of a slot, or none.
    const CharmLayer* frontLayer(int slot) const;
    // The slot's front charm when it is part of a picture charm.
    const PicturePart* pictureRope(int slot) const;

    // Charm side: placing charms, occlusion, beads, glow, charms, connectors, knot and feedback.
    Hang hang(int slot, const CharmPlacement& placement, const CharmLayer& layer, double canvasHeight) const;
    // The same with the layer's hook: from `hung` when it holds this layer at this height.
    HungLayer hungLayer(int slot, const CharmPlacement& placement, const CharmLayer& layer, double canvasHeight) const;
    HungCharms hangCharms(double canvasHeight) const;
    // A hooked picture turned so that its hook's eye sits straight above its body's centre: aimed
    // at the hook's centre line under a chain, else at the ring's middle.
    static double pivoted(double rotation, bool chained, const HookConnector& connector, const Rect& body);
    bool hangsByOwnCord(int slot) const;
    std::optional<HookConnectorRenderer::Layout> hookConnector(int slot, const CharmPlacement& placement,
                                                               const CharmLayer& layer,
                                                               double canvasHeight) const;
    // Given the cord's extent, only the part of each charm the cord can reach is touched.
    void eraseRopeBehindCharms(QPainter& painter, double canvasHeight,
                               const CordExtent* cord = nullptr) const;
    void drawBeads(QPainter& painter) const;
    void drawGlow(QPainter& painter, double canvasHeight) const;
    void drawCharms(QPainter& painter, double canvasHeight) const;
    void drawHookConnectors(QPainter& painter, double canvasHeight) const;
    // A chain's end link for one charm layer: the rows from the hook's bar down, which pass
    // behind the bar, before the charm (`behind`); the rows above the bar after it.
    void drawEndLink(QPainter& painter, const HookConnectorRenderer::Layout& layout, const CharmLayer& layer,
                     RopeStyle style, double opacity, bool behind) const;
    void drawKnot(QPainter& painter) const;
    void drawActivity(QPainter& painter) const;
    void drawAirDropFeedback(QPainter& painter, QSizeF size) const;

private:
    std::vector<CordRouting::SlotRoute> slotRoutes() const;
    // `hung`'s entry for this layer at this height; none when it holds none.
    const HungLayer* keptHung(int slot, const CharmPlacement& placement, const CharmLayer& layer,
                              double canvasHeight) const;
    // `hang` and `hungLayer` worked out now.
    Hang hangNow(int slot, const CharmPlacement& placement, const CharmLayer& layer, double canvasHeight) const;
    HungLayer hungNow(int slot, const CharmPlacement& placement, const CharmLayer& layer, double canvasHeight) const;
    // The painter with this canvas's raster environment.
    DrawingContext context(QPainter& painter) const { return {painter, darkAppearance, artworkUsage}; }
    enum class FigureEnd { top, bottom };
    Point attachment(const CharmPlacement& placement, double scale, FigureEnd end) const;
};

} // namespace tovrel
