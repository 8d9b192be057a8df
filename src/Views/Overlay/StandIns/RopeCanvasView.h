#pragma once

// STAND-IN: the rope canvas and the rope-side records it carries (charm layers, style layers,
// the appearance table, the strip tiles), reduced to what the charm passes read, so that those
// passes can be built and tested before the rope side lands. The charm-side members declared
// below are the real ones (RopeCanvasViewCharms.cpp, …); everything marked rope side is
// replaced by the real canvas when it lands.

#include "Models/CharmPalette.h"
#include "Models/Charms/CharmArtwork.h"
#include "Models/GlowLevel.h"
#include "Models/RopeSnapshot.h"
#include "Models/RopeStyle.h"
#include "Physics/RopeCurve.h"
#include "Views/Overlay/DrawingContext.h"
#include "Views/Overlay/HookConnectorRenderer.h"
#include "Views/Overlay/StandIns/Charm.h"

#include <QImage>
#include <QSizeF>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrel::standin {

// Rope side: one charm drawn at a rope place.
using CharmRef = std::shared_ptr<const Charm>;

struct CharmLayer {
    CharmRef charm;
    CharmArtwork artwork;
    double opacity = 1;
    double scale = 1;

    CharmLayer(CharmRef charm, std::optional<CharmArtwork> artwork, double opacity,
               double scale);
};

// Rope side: one rope style drawn at an opacity.
struct RopeStyleLayer {
    RopeStyle style = RopeStyle::thread;
    double opacity = 1;
};

// Rope side: a style's vector look, as much as the charm passes read of it.
struct RopeAppearance {
    CharmPalette palette;
    double widthScale = 0.046;
    double minimumWidth = 1.5;
    double glowStrength = 0;
    std::optional<CharmPalette> beadTint;
};
const RopeAppearance& appearance(RopeStyle style);

// Rope side: a chain's last link hooked in at `ropeEnd`, its local y axis turned to `ropeDirection`.
namespace RopeSurface {
void drawEndLink(RopeStyle style, Point ropeEnd, double ropeDirection, double width, double opacity,
                 QPainter& painter);
} // namespace RopeSurface

class RopeCanvasView {
public:
    RopeSnapshot snapshot;
    std::vector<std::vector<CharmLayer>> charmSlots;
    RopeAppearance ropeAppearance = appearance(RopeStyle::thread);
    std::vector<RopeStyleLayer> ropeStyleLayers{{RopeStyle::thread, 1}};
    GlowLevel glow = GlowLevel::soft;
    bool isDropTargeted = false;
    bool isAirDropTargeted = false;
    std::optional<int> airDropTargetSlot;
    std::optional<std::string> airDropLabel;
    std::optional<double> importSpinnerAngle;
    // What the charm rasters are keyed by besides the display scale: the dark appearance, and
    // who they are made for (the overlay sets `overlay`; previews in windows keep `interface`).
    bool darkAppearance = false;
    ArtworkUsage artworkUsage = ArtworkUsage::interface;

    // Where and how large one layer of one slot is drawn.
    struct Hang {
        Point center;
        double radius = 0;
        double rotation = 0; // radians; 0 is upright
    };

    // Rope side: derived values and the frame.
    double cordWidth() const;
    bool isChained() const;
    RopeCurve cordCurve() const;
    CharmPalette cordPalette() const;
    std::vector<BeadPlacement> beadPlacements() const;
    void draw(QPainter& painter, QSizeF size) const;

    // Charm side.
    Hang hang(int slot, const CharmPlacement& placement, const CharmLayer& layer, double canvasHeight) const;
    bool hangsByOwnCord(int slot) const;
    void eraseRopeBehindCharms(QPainter& painter, double canvasHeight) const;
    void drawBeads(QPainter& painter) const;
    void drawGlow(QPainter& painter, double canvasHeight) const;
    void drawCharms(QPainter& painter, double canvasHeight) const;
    void drawHookConnectors(QPainter& painter, double canvasHeight) const;
    void drawKnot(QPainter& painter) const;
    void drawActivity(QPainter& painter) const;
    void drawAirDropFeedback(QPainter& painter, QSizeF size) const;
    std::optional<HookConnectorRenderer::Layout> hookConnector(int slot, const CharmPlacement& placement,
                                                               const CharmLayer& layer, double canvasHeight) const;

private:
    // The painter with this canvas's raster environment.
    DrawingContext context(QPainter& painter) const { return {painter, darkAppearance, artworkUsage}; }
};

} // namespace tovrel::standin
