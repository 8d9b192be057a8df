/*
 * Makes coloured glows from a charm's shape and keeps them for later frames. A request is turned
 * into a source and a key and looked up under the lock; on a miss the shape is painted into a
 * square, blurred and converted with no lock held, then stored under the lock again. Failed shapes
 * or blurs store nothing, so the next request tries them afresh.
 */
#include "Views/Overlay/GlowCache.h"

#include "Utilities/RGBABitmapImage.h"
#include "Views/Overlay/ImageFingerprint.h"

#include <QColorSpace>
#include <QPainter>

namespace tovrel {

bool GlowCache::Source::operator==(const Source& other) const {
    // Past this check both sides have a bitmap or neither has, so reading the other's bitmap below
    // is valid.
    if (bitmap.has_value() != other.bitmap.has_value()) return false;
    // Images sharing their pixels compare equal at once; others only when they are alike.
    if (bitmap) return fingerprint == other.fingerprint && *bitmap == *other.bitmap;
    return silhouette == other.silhouette;
}

GlowCache& GlowCache::shared() {
    static GlowCache cache;
    return cache;
}

GlowCache::Source GlowCache::sourceOf(const CharmArtwork& artwork) {
    if (artwork.bitmap) return {artwork.bitmap, {}, imageFingerprint(*artwork.bitmap)};
    return {std::nullopt, artwork.silhouette, 0};
}

// Takes no lock itself: callers hold `lock_`, and the pointer is good only until they release it,
// since a later store may drop the entry.
const GlowCache::Entry* GlowCache::find(const Source& source, const VectorImage::GlowKey& key) const {
    for (const Entry& entry : entries_)
        if (entry.glow == key && entry.source == source) return &entry;
    return nullptr;
}

std::optional<VectorImage::GlowImage> GlowCache::glow(const CharmArtwork& artwork,
                                                      const VectorImage::Glow& request) {
    Source source = sourceOf(artwork);
    const VectorImage::GlowKey key(request);
    {
        std::lock_guard guard(lock_);
        if (const Entry* hit = find(source, key)) return hit->made;
    }
    // Made outside the lock; two threads missing the same key both make it.
    const auto shape = picture(artwork);
    if (!shape) return std::nullopt;
    const int blur = VectorImage::glowBlurRadius(kPictureSide, request.spread);
    auto image = RGBABitmapImage::glow(*shape, blur, request.tint, request.opacity);
    if (!image) return std::nullopt;
    // The blur in pixels becomes a fraction of the square's side: a blur of 8 gives 3.0 * 8 / 160
    // = 0.15.
    const double reach = 3.0 * blur / kPictureSide;
    // Kept in the canvas's format, so every frame's draw is a plain blend.
    VectorImage::GlowImage made{image->convertToFormat(QImage::Format_ARGB32_Premultiplied), Size{reach, reach}};
    std::lock_guard guard(lock_);
    ++builds_;
    entries_.push_back({std::move(source), key, made});
    // Each call adds one entry, so dropping one is enough: a 17th brings the count back to 16.
    if (entries_.size() > kLimit) entries_.pop_front();
    return made;
}

std::optional<QImage> GlowCache::picture(const CharmArtwork& artwork) {
    QImage image(kPictureSide, kPictureSide, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    // A new QImage's pixels are uninitialised, and the drawing below blends over them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (artwork.bitmap) {
        if (artwork.bitmap->isNull()) return std::nullopt;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretched to fill the square whatever its proportions: a 320 by 160 bitmap is squeezed
        // to half its width.
        painter.drawImage(QRectF(0, 0, kPictureSide, kPictureSide), *artwork.bitmap);
    } else {
        // The unit square and the image both have y pointing down.
        painter.scale(kPictureSide, kPictureSide);
        QPainterPath shape = artwork.silhouette;
        // With winding fill, overlapping parts that run the same way stay filled; odd-even would
        // cut holes there.
        shape.setFillRule(Qt::WindingFill);
        painter.fillPath(shape, QColor::fromRgbF(0.85f, 0.85f, 0.85f, 1.0f));
    }
    painter.end();
    return image;
}

std::size_t GlowCache::count() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

bool GlowCache::contains(const CharmArtwork& artwork, const VectorImage::Glow& request) const {
    std::lock_guard guard(lock_);
    return find(sourceOf(artwork), VectorImage::GlowKey(request)) != nullptr;
}

int GlowCache::builds() const {
    std::lock_guard guard(lock_);
    return builds_;
}

} // namespace tovrel
