#pragma once

#include "Utilities/RGBABitmap.h"

#include <QImage>
#include <optional>

namespace tovrel {

// The bridge between QImage and RGBABitmap, and the derived images made through it.
// Images going out are Format_RGBA8888_Premultiplied in sRGB, the bitmap's own byte layout.
struct RGBABitmapImage {
    // The image's pixels converted to sRGB and premultiplied RGBA; none for an empty image.
    static std::optional<RGBABitmap> bitmap(const QImage& image);
    // An image of the bitmap's pixels; none for a bitmap without pixels.
    static std::optional<QImage> makeImage(const RGBABitmap& bitmap);

    static std::optional<QImage> shadow(const QImage& image, int blurRadius, double opacity);
    static std::optional<QImage> glow(const QImage& image, int blurRadius, const CharmColor& tint,
                                      double opacity);
    static std::optional<QImage> tinted(const QImage& image, const CharmPalette& palette, double strength);
    static std::optional<QImage> occlusionMask(const QImage& image, double gain);
};

} // namespace tovrel
