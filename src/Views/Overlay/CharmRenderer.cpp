/*
 * Paints a charm from whichever artwork it has: a vector picture, else a bitmap, else a silhouette
 * with details coloured by the palette. The charm is first fitted to a centre and radius, then its
 * pixel size is rounded up in coarse steps, so that small size changes ask for the same raster.
 * Picture and shadow are composed into one sprite, which is drawn at the charm's opacity and comes
 * from the shared cache when the context keeps images. Glows, beads and the mask that erases the
 * cord behind a charm use the same fitting and rounding, so they line up with the picture. A last
 * function hands out the vector images and their rectangles instead of painting them.
 */
#include "Views/Overlay/CharmRenderer.h"

#include "Views/Overlay/CharmSpriteCache.h"
#include "Views/Overlay/DeviceImageCache.h"
#include "Views/Overlay/GlowCache.h"
#include "Views/Overlay/ImageFingerprint.h"
#include "Views/Overlay/PaintLayer.h"
#include "Views/Overlay/ShadowFilter.h"

#include <QPaintDevice>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace tovrel::CharmRenderer {

namespace {

QRectF toQt(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Takes its alpha from `opacity` alone, so callers that want the colour's own alpha pass it in.
// Values outside 0 to 1 are clamped.
QColor colour(const CharmColor& c, double opacity) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue), static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
}

// Turns the painter by `rotation` about `center`, when there is a rotation.
void rotateAbout(QPainter& painter, Point center, double rotation) {
    if (rotation == 0) return;
    painter.translate(center.x, center.y);
    // The angle is in radians and Qt wants degrees.
    painter.rotate(rotation * 180 / std::numbers::pi);
    painter.translate(-center.x, -center.y);
}

Rect grown(const Rect& r, double dx, double dy) {
    return {r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
}

// The radius of the palette's body gradient and the highlight, as the silhouette drawing uses.
constexpr double kHighlightOpacity = 0.5;

// Sprites reach this far beyond the charm's rectangle (fractions of its side) so the shadow,
// blurred by 0.3 r and dropped by 0.16 r, fits.
constexpr double kSpriteMargin = 0.25;
// The side is 2 r, so a drop of 0.16 r is 0.08 of it. It is added below only, where the shadow
// falls.
constexpr double kSpriteDrop = 0.08;

// Widens the charm's rectangle by the sprite's margins, which are fractions of that rectangle, so
// the charm itself lands exactly on `rect`. A rectangle 100 wide at x 10 with margins of 0.25 is
// drawn from x -15, 150 wide. Pass `kept` as false for an image made for this draw alone, so it
// does not go through the shared device cache.
void drawSprite(const CharmSpriteCache::Sprite& sprite, QPainter& painter, const Rect& rect, double opacity,
                bool kept = true) {
    const QRectF into(rect.x - sprite.left * rect.width, rect.y - sprite.top * rect.height,
                      rect.width * (1 + sprite.left + sprite.right),
                      rect.height * (1 + sprite.top + sprite.bottom));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Its border is clear margin, so antialiasing the turned image's edges would only cost time.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Multiplied into the painter's opacity, so a fade set by the caller still holds.
    painter.setOpacity(painter.opacity() * opacity);
    if (kept)
        DeviceImageCache::shared().draw(painter, into, sprite.image);
    else
        painter.drawImage(into, sprite.image);
    painter.restore();
}

// The request's sprite from the shared cache, or made for this draw alone.
std::optional<CharmSpriteCache::Sprite> spriteFor(const DrawingContext& context, const CharmSpriteCache::Request& request,
                                                  const CharmSpriteCache::Maker& make) {
    return context.keepsImages ? CharmSpriteCache::shared().sprite(request, make) : make(request);
}

// A sprite's canvas: the rectangle (0, 0, w, h) in points plus the margins, at the request's
// pixel size. `paint` draws in points.
std::optional<CharmSpriteCache::Sprite> compose(const CharmSpriteCache::Request& request,
                                                const std::function<void(QPainter&, const Rect&)>& paint) {
    // Works at whole pixels outside and in points inside. A 64 by 64 request gets margins of 16
    // and a drop of 5.12, so its canvas is 96 by 102.
    if (request.pixelWidth < 1 || request.pixelHeight < 1) return std::nullopt;
    const double mx = kSpriteMargin * request.pixelWidth, my = kSpriteMargin * request.pixelHeight;
    const double drop = kSpriteDrop * request.pixelHeight;
    const int width = static_cast<int>(std::ceil(request.pixelWidth + 2 * mx));
    const int height = static_cast<int>(std::ceil(request.pixelHeight + 2 * my + drop));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    // A density left at zero falls back to 1, which keeps the division below valid.
    const double ppp = request.pixelsPerPoint > 0 ? request.pixelsPerPoint : 1;
    const Rect rect{0, 0, request.pixelWidth / ppp, request.pixelHeight / ppp};
    {
        // The inner block ends the painter before the image is moved into the sprite.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(mx, my);
        painter.scale(ppp, ppp);
        paint(painter, rect);
    }
    const double w = request.pixelWidth, h = request.pixelHeight;
    // The right and bottom margins are taken from the rounded canvas, so the pixels added by
    // rounding up are counted: in the 64 by 64 case the bottom is (102 - 64 - 16) / 64, about
    // 0.34. Without that, drawSprite() would squeeze the picture slightly.
    return CharmSpriteCache::Sprite{std::move(image), mx / w, my / h, (width - w - mx) / w,
                                    (height - h - my) / h};
}

// A picture of `pictureRect` (pixels, at the origin) over its shadow in `shadowRect` (pixels,
// relative to the picture), as one image.
std::optional<CharmSpriteCache::Sprite> composeOver(const Rect& pictureRect, const Rect& shadowRect,
                                                    const QImage& shadow, const QImage& picture) {
    // The canvas grows only on the sides where the shadow sticks out. For a 64 by 64 picture with
    // an 84 by 84 shadow at (-10, -5), left and right are 10, top 5 and bottom 15; a side the
    // shadow does not pass gets 0.
    const double left = std::max(0.0, -shadowRect.minX()), top = std::max(0.0, -shadowRect.minY());
    const double right = std::max(0.0, shadowRect.maxX() - pictureRect.maxX());
    const double bottom = std::max(0.0, shadowRect.maxY() - pictureRect.maxY());
    const int width = static_cast<int>(std::ceil(pictureRect.width + left + right));
    const int height = static_cast<int>(std::ceil(pictureRect.height + top + bottom));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the picture's origin inwards by the left and top margins, so both rectangles can
        // be drawn in the picture's own coordinates. The shadow goes first, to lie underneath.
        p.translate(left, top);
        p.drawImage(toQt(shadowRect), shadow);
        p.drawImage(toQt(pictureRect), picture);
    }
    const double w = pictureRect.width, h = pictureRect.height;
    return CharmSpriteCache::Sprite{std::move(image), left / w, top / h, (width - w - left) / w,
                                    (height - h - top) / h};
}

// The request must carry a bitmap, as it is dereferenced unchecked; drawBitmap() sets it.
std::optional<CharmSpriteCache::Sprite> makeBitmap(const CharmSpriteCache::Request& request) {
    const QImage& image = *request.bitmap;
    return compose(request, [&](QPainter& p, const Rect& rect) {
        const double r = std::min(rect.width, rect.height) / 2;
        const QRectF into = toQt(rect);
        if (request.shadowed) {
            drawWithShadow(p, into, 0.3 * r, QPointF(0, 0.16 * r), 0.34,
                           [&](QPainter& layer) { layer.drawImage(into, image); });
        } else {
            p.drawImage(into, image);
        }
        if (request.highlight) {
            // The highlight, clipped to the picture's own alpha.
            PaintLayer layer(p, into);
            if (QPainter* lp = layer.painter()) {
                drawHighlight(*lp, rect, QPainterPath());
                lp->setCompositionMode(QPainter::CompositionMode_DestinationIn);
                lp->drawImage(into, image);
                layer.composite(1);
            }
        }
    });
}

// Builds the charm from the bottom up: shadow, body, details, highlight, rim. A change of order
// would cover the later parts.
std::optional<CharmSpriteCache::Sprite> makeSilhouette(const CharmSpriteCache::Request& request) {
    return compose(request, [&](QPainter& p, const Rect& rect) {
        const double r = rect.width / 2;
        QTransform t = QTransform::fromTranslate(rect.x, rect.y);
        // The silhouette and details are given in a unit square, scaled here to the charm's side:
        // on a 32-point charm (0.5, 0.5) lands at (16, 16).
        t.scale(2 * r, 2 * r);
        const QPainterPath path = t.map(request.silhouette);
        drawShadow(path, p, request.palette, r);
        drawBody(path, p, request.palette, rect);
        drawDetails(request.details, p, request.palette, t, 2 * r);
        drawHighlight(p, rect, path);
        drawRim(path, p, r);
    });
}

// A blurred image (a shadow or a glow) has no edge to keep sharp: unless it is stretched well
// beyond its own pixels, the nearest pixel looks the same as filtering and costs a tenth; and at
// 2x it is kept at half the device's density.
void drawBlurred(QPainter& painter, const QRectF& into, const QImage& image) {
    // The world transform leaves out the device pixel ratio, so that is multiplied in below. A
    // 100-pixel image drawn 60 points wide at 2x covers 120 pixels and takes the nearest pixel; at
    // 80 points it covers 160, past the limit of 150, and is filtered.
    const QRectF device = painter.worldTransform().mapRect(into);
    const QPaintDevice* target = painter.device();
    const double ratio = target ? target->devicePixelRatioF() : 1.0;
    const bool stretched =
        device.width() * ratio > 1.5 * image.width() || device.height() * ratio > 1.5 * image.height();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
    painter.setRenderHint(QPainter::Antialiasing, false); // a blur's border is clear
    DeviceImageCache::shared().draw(painter, into, image, DeviceImageCache::kBlurTolerance, std::nullopt, true);
    painter.restore();
}

// Where a picture of `t` drawn at `pw` x `ph` pixels draws its shadow: grown by the blur, dropped.
Rect shadowRectOf(const Rect& t, int pw, int ph) {
    const double m = std::min(t.width, t.height);
    // The spread is a fraction of the shorter side: with 0.1 and a side of 50 the rectangle grows
    // by 5 on every side before it is dropped. It depends on the raster size, so pass the same
    // pixels the shadow was made with.
    const double g = VectorImage::shadowSpread(std::min(pw, ph));
    Rect r = grown(t, g * m, g * m);
    r.y += m * shadowDrop;
    return r;
}

// Where a glow image spreads around a rectangle.
Rect glowRectOf(const VectorImage::GlowImage& glow, const Rect& around) {
    return grown(around, around.width * glow.reach.width, around.height * glow.reach.height);
}

// The fitting square of a charm without a vector picture.
Rect square(Point center, double radius) {
    return {center.x - radius, center.y - radius, 2 * radius, 2 * radius};
}

// The region and frame a vector charm is drawn with: its draw region fitted by its body.
struct Fit {
    std::optional<Rect> region;
    std::optional<Rect> frame;
};
// The body sets the scale and the centre, while the draw region decides how much is shown, so
// parts outside the body reach past the radius. With neither region set, target() falls back to
// the whole picture.
Fit bodyFit(const CharmArtwork& artwork) {
    return {artwork.drawRegion ? artwork.drawRegion : artwork.bodyRegion, artwork.bodyRegion};
}

// The body-fitted picture's canvas rectangle and the raster size to ask for it.
struct BodyRaster {
    Fit fit;
    Rect target;
    int width = 0;
    int height = 0;
};
std::optional<BodyRaster> bodyRaster(const CharmArtwork& artwork, Point center, double radius,
                                     const DrawingContext& context);

} // namespace

namespace {
std::optional<BodyRaster> bodyRaster(const CharmArtwork& artwork, Point center, double radius,
                                     const DrawingContext& context) {
    // Goes through the same target() and rasterPixels() steps as drawVector(), so a glow or an
    // erase mask covers the same rectangle as the body-fitted picture.
    const Fit fit = bodyFit(artwork);
    const auto t = target(fit.region, fit.frame, center, radius);
    if (!t || t->isEmpty()) return std::nullopt;
    const double scale = context.displayScale();
    return BodyRaster{fit, *t, rasterPixels(t->width * scale), rasterPixels(t->height * scale)};
}
} // namespace

// Finds where `region` lands when `frame` is centred on `center` with its longer side spanning the
// diameter. Take a region of 100 by 140 at the origin, a frame of 100 by 100 starting at y 40, a
// radius of 50 and a centre of (0, 0): the scale is 1 and the result runs from (-50, -90), 100 by
// 140. Without a frame the region fits itself.
std::optional<Rect> target(const std::optional<Rect>& region, const std::optional<Rect>& frame, Point center,
                           double radius) {
    if (!region) {
        // The whole picture is inset by 4% of the radius on each side: a radius of 50 gives a side
        // of 96.
        const double side = 2 * radius - 2 * 0.04 * radius;
        return Rect{center.x - side / 2, center.y - side / 2, side, side};
    }
    const Rect fitting = frame ? *frame : *region;
    const double s = std::max(fitting.width, fitting.height);
    // Written as a negation so that NaN is refused together with zero.
    if (!(s > 0)) return std::nullopt;
    const double k = 2 * radius / s;
    return Rect{center.x + (region->minX() - fitting.midX()) * k,
                center.y + (region->minY() - fitting.midY()) * k, region->width * k, region->height * k};
}

std::optional<Rect> canvasRect(const CharmArtwork& artwork, Point center, double radius) {
    // Bitmaps and silhouettes fill the full square, without the inset target() gives a whole
    // vector picture.
    if (!artwork.vector) return square(center, radius);
    const Fit fit = bodyFit(artwork);
    return target(fit.region, fit.frame, center, radius);
}

// Rounds up to a multiple of 32, from 32 up to 1048576. Lengths from above 32 to 64 all give 64,
// so a charm changing size slowly does not need a new raster at each step; 64.2 gives 96.
int rasterPixels(double length) {
    const double up = std::ceil(length);
    // Also catches NaN and negative lengths, which must not reach the cast to int; the upper limit
    // below does the same for huge ones.
    if (!(up >= 32)) return 32;
    const int pixels = std::max(32, up >= 1 << 20 ? 1 << 20 : static_cast<int>(up));
    return (pixels + 31) / 32 * 32;
}

void drawVector(const VectorImage& picture, const std::optional<Rect>& region,
                const std::optional<Rect>& frame, const VectorPlacement& placement, DrawingContext& context) {
    const auto t = target(region, frame, placement.center, placement.radius);
    if (!t || t->isEmpty()) return;
    const double scale = context.displayScale();
    const int pw = rasterPixels(t->width * scale), ph = rasterPixels(t->height * scale);
    const auto image = picture.raster(region, pw, ph, context.dark, placement.tint, context.usage);
    if (!image) return;
    std::optional<QImage> shadow;
    if (placement.shadowed)
        shadow = picture.shadowRaster(region, pw, ph, context.dark, shadowOpacity, context.usage);
    const Rect shadowRect = shadowRectOf(*t, pw, ph);
    QPainter& painter = context.painter;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The turn is applied to the painter and not to the raster, so a swinging charm reuses one
    // image at every angle.
    rotateAbout(painter, placement.center, placement.rotation);
    // Reached when no shadow was asked for, and also when its raster could not be made: the
    // picture is then drawn alone.
    if (!shadow) {
        // One image: its own opacity is the group's.
        painter.setOpacity(painter.opacity() * placement.opacity);
        if (context.keepsImages)
            DeviceImageCache::shared().draw(painter, toQt(*t), *image);
        else
            painter.drawImage(toQt(*t), *image);
        painter.restore();
        return;
    }
    // The shadow and the picture as one group: composed once per raster size, then one draw
    // at the group's opacity.
    CharmSpriteCache::Request request;
    request.picture = picture.serial();
    request.region = VectorImage::RegionKey::of(region);
    request.dark = context.dark;
    request.usage = context.usage;
    request.pixelWidth = pw;
    request.pixelHeight = ph;
    const Rect unit{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    // Restates the shadow's rectangle in the picture's pixels. With the picture at x 10, 50 wide
    // and 64 pixels across, a shadow starting at x 5 starts at pixel -6.4.
    const Rect shadowPixels{(shadowRect.x - t->x) / t->width * pw, (shadowRect.y - t->y) / t->height * ph,
                            shadowRect.width / t->width * pw, shadowRect.height / t->height * ph};
    const auto composed = spriteFor(context, request, [&](const CharmSpriteCache::Request&) {
        return composeOver(unit, shadowPixels, *shadow, *image);
    });
    // Opacity is applied to the finished sprite. Fading the shadow and the picture one by one
    // would let the shadow show through a half-transparent picture.
    if (composed) drawSprite(*composed, painter, *t, placement.opacity, context.keepsImages);
    painter.restore();
}

void draw(const CharmArtwork& artwork, const CharmPalette& palette, DrawingContext& context, Point center,
          double radius, double opacity, double rotation, bool bodyOnly) {
    // The negated comparisons also turn away NaN.
    if (!(radius > 0.5) || !(opacity > 0.001)) return;
    const Rect rect = square(center, radius);
    if (artwork.vector) {
        // An empty fit makes target() use the whole picture with its small inset; otherwise the
        // body fills the diameter.
        const Fit fit = bodyOnly ? bodyFit(artwork) : Fit{};
        drawVector(*artwork.vector, fit.region, fit.frame,
                   {center, radius, opacity, rotation, true, std::nullopt}, context);
        return;
    }
    if (artwork.bitmap) {
        drawBitmap(*artwork.bitmap, context, rect, opacity, true, true);
        return;
    }
    const double scale = context.displayScale();
    CharmSpriteCache::Request request;
    request.silhouette = artwork.silhouette;
    request.details = artwork.details;
    request.palette = palette;
    request.pixelWidth = request.pixelHeight = rasterPixels(2 * radius * scale);
    // The rounded pixel count is spread over the true size, so compose() still works in real
    // points. A radius of 20 at 2x needs 80 pixels and gets 96, which makes 2.4 pixels a point and
    // a rectangle still 40 points wide. Minimum line widths in points depend on this.
    request.pixelsPerPoint = request.pixelWidth / (2 * radius);
    if (auto sprite = spriteFor(context, request, makeSilhouette))
        drawSprite(*sprite, context.painter, rect, opacity, context.keepsImages);
}

void draw(const Charm& charm, DrawingContext& context, Point center, double radius, double opacity) {
    draw(charm.artwork(), charm.palette(), context, center, radius, opacity, 0, false);
}

void drawBitmap(const QImage& image, DrawingContext& context, const Rect& rect, double opacity,
                bool highlight, bool shadowed) {
    if (image.isNull() || rect.isEmpty()) return;
    const double scale = context.displayScale();
    CharmSpriteCache::Request request;
    request.bitmap = image;
    // Computed from the image on each call, whether or not the context keeps images.
    request.fingerprint = imageFingerprint(image);
    request.pixelWidth = rasterPixels(rect.width * scale);
    request.pixelHeight = rasterPixels(rect.height * scale);
    // The density follows the width alone, while the height is rounded on its own. A 40 by 30
    // rectangle at 1x becomes 64 by 32 pixels at a density of 1.6, which compose() sees as 40 by
    // 20 points; drawSprite() stretches it back to 30, because the margins are fractions.
    request.pixelsPerPoint = request.pixelWidth / rect.width;
    request.highlight = highlight;
    request.shadowed = shadowed;
    if (auto sprite = spriteFor(context, request, makeBitmap))
        drawSprite(*sprite, context.painter, rect, opacity, context.keepsImages);
}

void drawShadow(const QPainterPath& path, QPainter& painter, const CharmPalette& palette, double radius) {
    // Blur and drop grow with the charm: a radius of 10 gives a blur of 3 and a drop of 1.6.
    // kSpriteMargin and kSpriteDrop are sized for these factors, so change them together, here and
    // in makeBitmap().
    drawWithShadow(painter, path.boundingRect(), 0.3 * radius, QPointF(0, 0.16 * radius), 0.34,
                   [&](QPainter& layer) { layer.fillPath(path, colour(palette.secondary, 1)); });
}

void drawBody(const QPainterPath& path, QPainter& painter, const CharmPalette& palette, const Rect& rect) {
    // The light comes from the upper left. On a 100-point square the centre is (33, 28) and the
    // radius 95; the lower right corner is about 98 away, so it has fully reached the secondary
    // colour.
    QRadialGradient gradient(QPointF(rect.minX() + 0.33 * rect.width, rect.minY() + 0.28 * rect.height),
                             0.95 * rect.width);
    gradient.setColorAt(0, colour(palette.light, palette.light.alpha));
    gradient.setColorAt(0.5, colour(palette.primary, palette.primary.alpha));
    gradient.setColorAt(1, colour(palette.secondary, palette.secondary.alpha));
    painter.fillPath(path, gradient);
}

void drawDetails(const std::vector<CharmDetail>& details, QPainter& painter, const CharmPalette& palette,
                 const QTransform& transform, double side) {
    for (const CharmDetail& detail : details) {
        // The path is mapped, not the painter, so the pen is not scaled along with it; that is why
        // the stroke width is multiplied by `side` below.
        const QPainterPath path = transform.map(detail.path);
        if (const auto* fill = std::get_if<CharmDetail::Fill>(&detail.style)) {
            const CharmColor c = palette.color(fill->ink);
            painter.fillPath(path, colour(c, c.alpha));
        } else if (const auto* stroke = std::get_if<CharmDetail::Stroke>(&detail.style)) {
            const CharmColor c = palette.color(stroke->ink);
            // Strokes take 65% of the ink's alpha and are at least 0.5 wide: a width of 0.01 on a
            // side of 32 would be 0.32 and is drawn at 0.5.
            QPen pen(colour(c, c.alpha * 0.65), std::max(stroke->width * side, 0.5));
            painter.strokePath(path, pen);
        }
    }
}

void drawHighlight(QPainter& painter, const Rect& rect, const QPainterPath& clip) {
    const QRectF ellipse(rect.minX() + 0.08 * rect.width, rect.minY() + 0.04 * rect.height, 0.56 * rect.width,
                         0.38 * rect.height);
    // The gradient's radius is 0.62 of the ellipse's width, a little more than its half width, so
    // at the left and right ends a faint white of about 0.1 remains.
    QRadialGradient gradient(ellipse.center(), 0.62 * ellipse.width());
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, kHighlightOpacity));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.save();
    // An empty path means no clipping here; makeBitmap() passes one and cuts the highlight by the
    // picture's alpha instead.
    if (!clip.isEmpty()) painter.setClipPath(clip, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(ellipse);
    painter.restore();
}

void drawRim(const QPainterPath& path, QPainter& painter, double radius) {
    // The stroke is centred on the outline, so half of it lies outside the silhouette. Below a
    // radius of about 10.7 the minimum of 0.75 takes over.
    painter.strokePath(path, QPen(QColor::fromRgbF(1, 1, 1, 0.3), std::max(0.07 * radius, 0.75)));
}

void drawAmbientGlow(const CharmArtwork& artwork, const CharmPalette& palette, DrawingContext& context,
                     const VectorPlacement& placement, const GlowStrength& strength) {
    // Needs a larger radius than the charm itself does: a charm between 0.5 and 2 is drawn without
    // a glow. inkImages() keeps the same limit.
    if (!(placement.radius > 2) || !(placement.opacity > 0.001)) return;
    const VectorImage::Glow request{strength.spread(), strength.opacity, palette.primary};
    QPainter& painter = context.painter;
    painter.save();
    rotateAbout(painter, placement.center, placement.rotation);
    painter.setOpacity(painter.opacity() * placement.opacity);
    if (artwork.vector) {
        // The glow is made from the body-fitted picture, so it surrounds the charm as drawn with
        // `bodyOnly`. If the raster or the glow cannot be made nothing is painted, and the painter
        // is still restored.
        if (const auto r = bodyRaster(artwork, placement.center, placement.radius, context)) {
            if (auto glow = artwork.vector->glowRaster(r->fit.region, r->width, r->height, context.dark,
                                                       request, context.usage))
                draw(*glow, r->target, context);
        }
    } else if (auto glow = GlowCache::shared().glow(artwork, request)) {
        draw(*glow, square(placement.center, placement.radius), context);
    }
    painter.restore();
}

void draw(const VectorImage::GlowImage& glow, const Rect& around, DrawingContext& context) {
    // `around` is the charm's own rectangle; the glow's reach, a fraction of it on each axis,
    // gives the larger one that the image fills.
    drawBlurred(context.painter, toQt(glowRectOf(glow, around)), glow.image);
}

void drawBead(const CharmArtwork& artwork, int index, const BeadPlacement& placement, DrawingContext& context,
              double opacity, const std::optional<VectorTint>& tint) {
    if (!artwork.vector || index < 0 || index >= static_cast<int>(artwork.beadRegions.size())) return;
    // Half the longer side, which target() turns back into the full length: a bead of 10 by 20
    // gets a radius of 10 and is drawn 20 long, with the width following from its region's
    // proportions.
    const double radius = std::max(placement.size.width, placement.size.height) / 2;
    if (!(radius > 0.5)) return;
    // An angle of a quarter turn leaves the bead as it stands in the artwork; other angles turn it
    // from there. It has no shadow, so drawVector() takes its single-image path and composes no
    // sprite.
    drawVector(*artwork.vector, artwork.beadRegions[static_cast<std::size_t>(index)], std::nullopt,
               {placement.position, radius, opacity, placement.angle - std::numbers::pi / 2, false, tint},
               context);
}

void eraseBehind(const CharmArtwork& artwork, const VectorPlacement& placement, DrawingContext& context,
                 const CordExtent* cord) {
    if (!(placement.radius > 0.5) || !(placement.opacity > 0.001)) return;
    QPainter& painter = context.painter;
    std::optional<BodyRaster> body;
    if (artwork.vector) {
        body = bodyRaster(artwork, placement.center, placement.radius, context);
        // Without a place on the canvas there is nothing drawn to hide the cord, so nothing is
        // erased.
        if (!body) return;
    }
    // Only where the cord can be, each stretch of it on its own (it ends at the hook and starts
    // again below): the rest of the charm's box has nothing to erase.
    std::vector<std::optional<QRectF>> clips{std::nullopt};
    // A point beyond on every side, so no pixel the cord touches is cut off by rounding; parts
    // nearer than that are one, so no pixel is erased twice.
    constexpr double kBeyond = 1;
    if (cord) {
        const Rect drawn = body ? body->target : square(placement.center, placement.radius);
        // The cord does not turn with the charm, so it is compared with the upright box around the
        // turned picture.
        QTransform turn;
        turn.translate(placement.center.x, placement.center.y);
        turn.rotate(placement.rotation * 180 / std::numbers::pi);
        turn.translate(-placement.center.x, -placement.center.y);
        clips.clear();
        // Each part grows by 1 at both ends, so parts 2 apart would already touch; asking for 3
        // leaves a point to spare for the rounding below.
        for (const QRectF& part : cord->partsWithin(turn.mapRect(toQt(drawn)), 3 * kBeyond))
            clips.emplace_back(part.adjusted(-kBeyond, -kBeyond, kBeyond, kBeyond));
        if (clips.empty()) return;
    }
    // Points into `mask` or into the artwork, both of which outlive the loop. It stays null for a
    // silhouette, whose path is filled instead.
    const QImage* image = nullptr;
    std::optional<QImage> mask;
    if (body) {
        mask = artwork.vector->occlusionRaster(body->fit.region, body->width, body->height, context.dark,
                                               context.usage);
        if (!mask) return;
        image = &*mask;
    } else if (artwork.bitmap) {
        image = &*artwork.bitmap;
    }
    for (const std::optional<QRectF>& clip : clips) {
        // Straight onto the cord's own buffer: an erase into a fresh group would find nothing to
        // clear.
        painter.save();
        std::optional<QRectF> deviceClip;
        if (clip) {
            // In whole device pixels, rounded as Qt rounds a clip rectangle: the same pixels, and
            // a clip the erase can be written straight into the image under.
            const QRectF device = painter.deviceTransform().mapRect(*clip);
            // Halves go up for negative values too: 20.5 becomes 21 and -0.5 becomes 0.
            // Neighbouring edges therefore round the same way.
            const auto round = [](double v) { return std::floor(v + 0.5); };
            deviceClip = QRectF(QPointF(round(device.left()), round(device.top())),
                                QPointF(round(device.right()), round(device.bottom())));
            // Set before the turn, because the cord's parts are in unturned coordinates; after
            // rotateAbout() the clip would turn with the charm.
            painter.setClipRect(painter.deviceTransform().inverted().mapRect(*deviceClip), Qt::IntersectClip);
        }
        rotateAbout(painter, placement.center, placement.rotation);
        painter.setOpacity(painter.opacity() * placement.opacity);
        // Removes what is already there in proportion to the source's alpha: at an opacity of 0.5
        // a solid part of the mask leaves half of the cord visible, matching a half-faded charm.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (image) {
            const QRectF into = toQt(body ? body->target : square(placement.center, placement.radius));
            DeviceImageCache::shared().draw(painter, into, *image, DeviceImageCache::kPictureTolerance, deviceClip);
        } else {
            QTransform t = QTransform::fromTranslate(placement.center.x - placement.radius,
                                                     placement.center.y - placement.radius);
            t.scale(2 * placement.radius, 2 * placement.radius);
            // Only the alpha counts in this mode, so any opaque colour would do.
            painter.fillPath(t.map(artwork.silhouette), Qt::black);
        }
        painter.restore();
    }
}

// Gives the images of a body-fitted vector charm with their rectangles, unturned, for a caller
// that draws them itself. Sizes follow the same steps as drawVector() with a body fit, so an equal
// display scale, darkness and usage ask for the same rasters. An image that cannot be made is left
// out, so the list holds from none to three entries; do not rely on positions.
std::vector<InkImage> inkImages(const CharmArtwork& artwork, const CharmPalette& palette, Point center,
                                double radius, double displayScale, bool dark, ArtworkUsage usage,
                                const std::optional<GlowStrength>& glow) {
    if (!artwork.vector || !(radius > 0.5)) return {};
    const VectorImage& picture = *artwork.vector;
    const Fit fit = bodyFit(artwork);
    const auto t = target(fit.region, fit.frame, center, radius);
    if (!t || t->isEmpty()) return {};
    const int pw = rasterPixels(t->width * displayScale), ph = rasterPixels(t->height * displayScale);
    std::vector<InkImage> out;
    if (glow && radius > 2) {
        const VectorImage::Glow request{glow->spread(), glow->opacity, palette.primary};
        if (auto made = picture.glowRaster(fit.region, pw, ph, dark, request, usage))
            out.push_back({std::move(made->image), glowRectOf(*made, *t), 0.5});
    }
    // Both are composed into one sprite, then turned.
    if (auto image = picture.raster(fit.region, pw, ph, dark, std::nullopt, usage)) out.push_back({*image, *t, 1});
    // Listed after the picture although it lies beneath it, so the list is not in painting order.
    if (auto shadow = picture.shadowRaster(fit.region, pw, ph, dark, shadowOpacity, usage))
        out.push_back({*shadow, shadowRectOf(*t, pw, ph), 1});
    return out;
}

} // namespace tovrel::CharmRenderer
