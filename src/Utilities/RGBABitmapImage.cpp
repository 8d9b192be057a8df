/*
 * Carries QImage pixels into RGBABitmap and back, so that the bitmap operations can be used on
 * images. bitmap() brings an image to premultiplied sRGB bytes and makeImage() wraps such bytes in
 * a new image. The glow, tint and mask run between those two through derive, while the shadow has
 * a shorter way in for some formats. An empty optional from any step ends the chain and is what
 * the caller gets.
 */
#include "Utilities/RGBABitmapImage.h"

#include <QColorSpace>
#include <cstring>

namespace tovrel {

std::optional<RGBABitmap> RGBABitmapImage::bitmap(const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
    QImage source = image;
    const QColorSpace space = source.colorSpace();
    // An image without a valid colour space is not converted, so its values are taken as sRGB
    // already.
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        QImage converted = source.convertedToColorSpace(QColorSpace::SRgb);
        // A format the conversion cannot handle keeps its own colours rather than vanishing.
        if (!converted.isNull()) source = std::move(converted);
    }
    if (source.format() != QImage::Format_RGBA8888_Premultiplied) {
        source = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (source.isNull()) return std::nullopt;
    }
    RGBABitmap result(source.width(), source.height());
    if (result.isEmpty()) return std::nullopt;
    // Rows are copied one by one: a QImage may carry padding after each row.
    const std::size_t rowBytes = static_cast<std::size_t>(result.width) * 4;
    for (int y = 0; y < result.height; ++y) {
        std::memcpy(result.pixels.data() + static_cast<std::size_t>(y) * rowBytes, source.constScanLine(y),
                    rowBytes);
    }
    return result;
}

std::optional<QImage> RGBABitmapImage::makeImage(const RGBABitmap& bitmap) {
    if (bitmap.isEmpty()) return std::nullopt;
    // QImage leaves new pixels uninitialised; the loop below overwrites every row in full.
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return std::nullopt;
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width) * 4;
    for (int y = 0; y < bitmap.height; ++y) {
        std::memcpy(image.scanLine(y), bitmap.pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                    rowBytes);
    }
    // This only labels the image and changes no pixel. With the label, a later bitmap() call on
    // the result skips the colour conversion.
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

namespace {
template <class Operation> std::optional<QImage> derive(const QImage& image, Operation&& operation) {
    const auto source = RGBABitmapImage::bitmap(image);
    if (!source) return std::nullopt;
    const std::optional<RGBABitmap> result = operation(*source);
    if (!result) return std::nullopt;
    return RGBABitmapImage::makeImage(*result);
}
} // namespace

std::optional<QImage> RGBABitmapImage::shadow(const QImage& image, int blurRadius, double opacity) {
    if (blurRadius <= 0) return std::nullopt;
    // A shadow reads only alpha, which neither the colour space nor premultiplying changes: the
    // formats holding it whole in each 32-bit pixel give it without converting the image.
    const QImage::Format format = image.format();
    const bool wholeAlpha = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
                            format == QImage::Format_RGBA8888_Premultiplied || format == QImage::Format_RGBA8888;
    // A null image also goes this way and comes back empty from derive.
    if (!wholeAlpha || image.width() < 1 || image.height() < 1)
        return derive(image, [&](const RGBABitmap& b) { return RGBABitmap::shadow(b, blurRadius, opacity); });
    // Only the alpha bytes are filled in. The colour stays 0, which is enough because
    // RGBABitmap::shadow reads nothing but alpha.
    RGBABitmap alpha(image.width(), image.height());
    if (alpha.isEmpty()) return std::nullopt;
    const bool argb = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32;
    for (int y = 0; y < alpha.height; ++y) {
        std::uint8_t* to = alpha.pixels.data() + alpha.offset(0, y) + 3;
        // The ARGB32 formats store each pixel as a native 32-bit number, so qAlpha finds alpha
        // whatever the machine's byte order. The RGBA8888 formats fix the order of the bytes
        // instead, and alpha is the fourth.
        if (argb) {
            const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < alpha.width; ++x)
                to[4 * x] = static_cast<std::uint8_t>(qAlpha(from[x]));
        } else {
            const uchar* from = image.constScanLine(y) + 3;
            for (int x = 0; x < alpha.width; ++x)
                to[4 * x] = from[4 * x];
        }
    }
    const std::optional<RGBABitmap> result = RGBABitmap::shadow(alpha, blurRadius, opacity);
    if (!result) return std::nullopt;
    return makeImage(*result);
}

std::optional<QImage> RGBABitmapImage::glow(const QImage& image, int blurRadius, const CharmColor& tint,
                                            double opacity) {
    // Tested before derive so that a useless radius does not cost a conversion of the whole image.
    if (blurRadius <= 0) return std::nullopt;
    return derive(image, [&](const RGBABitmap& b) { return RGBABitmap::glow(b, blurRadius, tint, opacity); });
}

std::optional<QImage> RGBABitmapImage::tinted(const QImage& image, const CharmPalette& palette,
                                              double strength) {
    return derive(image, [&](const RGBABitmap& b) { return RGBABitmap::tinted(b, palette, strength); });
}

std::optional<QImage> RGBABitmapImage::occlusionMask(const QImage& image, double gain) {
    return derive(image, [&](const RGBABitmap& b) { return RGBABitmap::occlusionMask(b, gain); });
}

} // namespace tovrel
