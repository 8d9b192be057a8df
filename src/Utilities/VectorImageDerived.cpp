// Shadow, glow and occlusion rasters of a vector picture.
#include "Utilities/PixelMath.h"
#include "Utilities/RGBABitmapImage.h"
#include "Utilities/VectorImage.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace tovrel {

// Glows that round alike share one raster, made from the exact values of whichever was asked for
// first: spreads 0.1201 and 0.1204 both become 120.
VectorImage::GlowKey::GlowKey(const Glow& glow)
    : spread(roundToInt(glow.spread * 1000)),
      opacity(roundToInt(glow.opacity * 1000)), tint{roundToInt(glow.tint.red * 255),
                                                     roundToInt(glow.tint.green * 255),
                                                     roundToInt(glow.tint.blue * 255)} {}

// `region` must be the one `key.region` was made from: the plain raster is fetched by the former
// and the result stored under the latter. `key` must also differ from the plain raster's own key,
// through its shadow, occlusion or glow field, or the lookup would return the plain picture.
// `make` runs without the picture's lock.
std::optional<QImage>
VectorImage::derived(const CacheKey& key, const std::optional<Rect>& region,
                     const std::function<std::optional<QImage>(const QImage&)>& make) const {
    if (auto hit = cached(key)) return hit;
    // The plain raster of the same region, size, appearance and usage is stored as well.
    const auto plain = raster(region, key.pixelWidth, key.pixelHeight, key.dark, std::nullopt, key.usage);
    if (!plain) return std::nullopt;
    auto image = make(*plain);
    // A failure is not cached, so the next call tries again.
    if (!image) return std::nullopt;
    // Stored in the canvas's format, like the plain rasters.
    image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    store(*image, key);
    return image;
}

// A side of 200 gives 12; a side of 5 gives 0.3, which rounds to 0 and is raised to 1.
int VectorImage::blurRadius(int pixelSide) {
    return std::max(1, roundToInt(pixelSide * 0.06));
}

// Three blur radii over the side: 200 pixels give 36 / 200 = 0.18. Small rasters get a larger
// share because the radius cannot go below 1: 5 pixels give 3 / 5 = 0.6.
double VectorImage::shadowSpread(int pixelSide) {
    if (pixelSide < 1) return 0;
    return 3.0 * blurRadius(pixelSide) / pixelSide;
}

int VectorImage::glowBlurRadius(int pixelSide, double spread) {
    return std::max(1, roundToInt(pixelSide * spread));
}

std::optional<QImage> VectorImage::shadowRaster(const std::optional<Rect>& region, int pixelWidth,
                                                int pixelHeight, bool dark, double opacity,
                                                ArtworkUsage usage) const {
    // The key holds no opacity, so a shadow of any other opacity would be served the cached one.
    assert(opacity == kShadowOpacity);
    if (pixelWidth < 1 || pixelHeight < 1) return std::nullopt;
    // After `dark` come shadow, occlusion, glow and tint; the set shadow flag keeps this entry
    // apart from the plain raster.
    const CacheKey key{RegionKey::of(region), pixelWidth,   pixelHeight, dark, true, false,
                       std::nullopt,          std::nullopt, usage};
    // The shorter side sets the blur, so a 300 × 100 raster uses radius 6.
    const int r = blurRadius(std::min(pixelWidth, pixelHeight));
    return derived(key, region,
                   [&](const QImage& plain) { return RGBABitmapImage::shadow(plain, r, opacity); });
}

// The key holds the reduced size, so requests that shrink to the same size share a glow: 1920 ×
// 960 and 960 × 480 both become 192 × 96.
std::optional<VectorImage::GlowImage> VectorImage::glowRaster(const std::optional<Rect>& region,
                                                              int pixelWidth, int pixelHeight, bool dark,
                                                              const Glow& glow, ArtworkUsage usage) const {
    if (pixelWidth < 1 || pixelHeight < 1) return std::nullopt;
    // Glows are made small (longer side at most 192) and drawn scaled up.
    const double scale = std::min(192.0 / std::max(pixelWidth, pixelHeight), 1.0);
    // Each side is raised to 8 on its own, so a very thin region loses its proportions: 1920 × 40
    // becomes 192 × 8, not 192 × 4.
    const int w = std::max(8, roundToInt(pixelWidth * scale));
    const int h = std::max(8, roundToInt(pixelHeight * scale));
    const CacheKey key{RegionKey::of(region), w, h, dark, false, false, GlowKey(glow), std::nullopt, usage};
    const int r = glowBlurRadius(std::min(w, h), glow.spread);
    // Three radii of padding in pixels, divided by each side separately. At 192 × 96 with spread
    // 0.1 the radius is 10, and the reach 30 / 192 ≈ 0.16 across and 30 / 96 ≈ 0.31 down.
    const Size reach{3.0 * r / w, 3.0 * r / h};
    auto image = derived(key, region, [&](const QImage& plain) {
        return RGBABitmapImage::glow(plain, r, glow.tint, glow.opacity);
    });
    if (!image) return std::nullopt;
    return GlowImage{std::move(*image), reach};
}

// The gain is not part of the key, so it has to stay the same for every call.
std::optional<QImage> VectorImage::occlusionRaster(const std::optional<Rect>& region, int pixelWidth,
                                                   int pixelHeight, bool dark, ArtworkUsage usage) const {
    if (pixelWidth < 1 || pixelHeight < 1) return std::nullopt;
    const CacheKey key{RegionKey::of(region), pixelWidth,   pixelHeight, dark, false, true,
                       std::nullopt,          std::nullopt, usage};
    // Gain 4: anything at alpha 64 or more hides the cord completely.
    return derived(key, region, [](const QImage& plain) { return RGBABitmapImage::occlusionMask(plain, 4); });
}

} // namespace tovrel
