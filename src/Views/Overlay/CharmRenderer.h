#pragma once

#include "Models/Charms/Charm.h"
#include "Models/Charms/CharmArtwork.h"
#include "Models/GlowLevel.h"
#include "Models/RopeSnapshot.h"
#include "Utilities/CharmPalette.h"
#include "Utilities/Geometry.h"
#include "Utilities/VectorImage.h"
#include "Views/Overlay/CordExtent.h"
#include "Views/Overlay/DrawingContext.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <optional>
#include <vector>

namespace tovrel {

// Stateless drawing of one charm: a vector picture through its raster caches, a bitmap with a
// soft drop shadow and a highlight, or a silhouette with a gradient body, details, highlight and
// rim; plus the charm's ambient glow, its beads, and the erasing of the cord behind it.
namespace CharmRenderer {

// Where and how a vector picture, a glow or a bead is drawn.
struct VectorPlacement {
    Point center;
    double radius = 0;   // points
    double opacity = 1;  // of the whole drawing
    double rotation = 0; // radians, about the centre
    bool shadowed = true;
    std::optional<VectorTint> tint;
};

// Downward shift of a vector picture's shadow, as a fraction of the target's shorter side.
inline constexpr double shadowDrop = 0.06;
// Opacity asked of a vector picture's shadow raster.
inline constexpr double shadowOpacity = 0.34;

// The charm's whole `artwork()` with its palette, upright.
void draw(const Charm& charm, DrawingContext& context, Point center, double radius, double opacity);
// The general charm drawing. Only vector pictures turn by `rotation`; bitmaps and silhouettes
// are always upright. With `bodyOnly` a picture shows its draw region fitted by its body.
void draw(const CharmArtwork& artwork, const CharmPalette& palette, DrawingContext& context, Point center,
          double radius, double opacity, double rotation, bool bodyOnly);
void drawVector(const VectorImage& picture, const std::optional<Rect>& region,
                const std::optional<Rect>& frame, const VectorPlacement& placement, DrawingContext& context);

// The canvas rectangle for a picture region: the fitting frame (`frame`, else the region)
// centred on the centre with its longer side spanning the diameter. None for a degenerate frame.
std::optional<Rect> target(const std::optional<Rect>& region, const std::optional<Rect>& frame, Point center,
                           double radius);
// The unturned rectangle a canvas charm (body-fitted) is drawn into, before its shadow and glow:
// none for a vector picture whose frame is degenerate.
std::optional<Rect> canvasRect(const CharmArtwork& artwork, Point center, double radius);
// The raster side to ask for a length in device pixels: a multiple of 32, at least 32.
int rasterPixels(double length);

void drawBitmap(const QImage& image, DrawingContext& context, const Rect& rect, double opacity,
                bool highlight, bool shadowed);

// The parts of a silhouette charm, drawn in points into `painter` (P is the transformed outline).
void drawShadow(const QPainterPath& path, QPainter& painter, const CharmPalette& palette, double radius);
void drawBody(const QPainterPath& path, QPainter& painter, const CharmPalette& palette, const Rect& rect);
void drawDetails(const std::vector<CharmDetail>& details, QPainter& painter, const CharmPalette& palette,
                 const QTransform& transform, double side);
void drawHighlight(QPainter& painter, const Rect& rect, const QPainterPath& clip);
void drawRim(const QPainterPath& path, QPainter& painter, double radius);

void drawAmbientGlow(const CharmArtwork& artwork, const CharmPalette& palette, DrawingContext& context,
                     const VectorPlacement& placement, const GlowStrength& strength);
// A glow image spread around a rectangle by its reach.
void draw(const VectorImage::GlowImage& glow, const Rect& around, DrawingContext& context);
// One bead cut from the charm's picture, turned with the cord and tinted toward the rope.
void drawBead(const CharmArtwork& artwork, int index, const BeadPlacement& placement, DrawingContext& context,
              double opacity, const std::optional<VectorTint>& tint);
// Clears what lies under the charm's shape from the context's own buffer (destination-out),
// in proportion to the shape's alpha and the placement's opacity. Given the cord's extent, it
// touches only the part of the shape the cord can reach.
void eraseBehind(const CharmArtwork& artwork, const VectorPlacement& placement, DrawingContext& context,
                 const CordExtent* cord = nullptr);

// A kept image a charm is drawn from: the rectangle it is drawn into (points, before the charm's
// turn), and how far (its own pixels) its ink can spread beyond its pixels on the way: a filtered
// resampling (into a composed picture, into the turned image) samples the pixels whose centres
// lie within one pixel, so each spreads it by half a pixel.
struct InkImage {
    QImage image;
    Rect into;
    double spread = 0.5;
};
// The images a body-fitted vector charm is drawn from on a canvas, the same the drawing takes
// (made now when not kept yet): its glow under `glow`, its picture and its shadow. Empty for
// other artwork, which is drawn upright.
std::vector<InkImage> inkImages(const CharmArtwork& artwork, const CharmPalette& palette, Point center,
                                double radius, double displayScale, bool dark, ArtworkUsage usage,
                                const std::optional<GlowStrength>& glow);

} // namespace CharmRenderer

} // namespace tovrel
