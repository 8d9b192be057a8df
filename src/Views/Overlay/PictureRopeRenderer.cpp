#include "Views/Overlay/PictureRopeRenderer.h"

#include "Utilities/VectorImage.h"

#include <QPainter>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace tovrel {

namespace {

struct StripKey {
    std::uint64_t vector; // the picture's serial
    double top, bottom, left, right;

    friend bool operator<(const StripKey& a, const StripKey& b) {
        return std::tie(a.vector, a.top, a.bottom, a.left, a.right) <
               std::tie(b.vector, b.top, b.bottom, b.left, b.right);
    }
};

std::optional<PictureRopeGeometry::AlphaRows> alphaRows(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull()) return std::nullopt;
    PictureRopeGeometry::AlphaRows rows{rgba.width(), rgba.height(), {}};
    rows.alpha.reserve(static_cast<std::size_t>(rows.width) * rows.height);
    for (int y = 0; y < rows.height; ++y) {
        const uchar* line = rgba.constScanLine(y);
        for (int x = 0; x < rows.width; ++x) rows.alpha.push_back(line[4 * x + 3]);
    }
    return rows;
}

std::optional<PictureRopeRenderer::Strip> makeStrip(const PicturePart& part) {
    if (!part.vector()) return std::nullopt;
    const PictureRope& rope = part.ropeAbove();
    const double S = std::max(part.artworkSize().width, part.artworkSize().height);
    const int W = std::max(static_cast<int>(std::round((rope.right - rope.left) * S)), 1);
    const int H = std::max(static_cast<int>(std::round((rope.bottom - rope.top) * S)), 1);
    const std::optional<QImage> raster = part.vector()->raster(
        Rect{rope.left, rope.top, rope.right - rope.left, rope.bottom - rope.top}, 2 * W, 2 * H, false, std::nullopt,
        ArtworkUsage::overlay);
    if (!raster) return std::nullopt;
    const std::optional<PictureRopeGeometry::AlphaRows> alpha = alphaRows(*raster);
    if (!alpha) return std::nullopt;
    const QImage drawable = raster->convertToFormat(QImage::Format_ARGB32_Premultiplied);

    PictureRopeRenderer::Strip strip;
    std::vector<PictureRopeGeometry::Sample> samples;
    for (const PictureRopeGeometry::Slice& slice : PictureRopeGeometry::slices(H)) {
        if (const std::optional<double> c = alpha->centroid(slice.firstRasterRow, slice.endRasterRow)) {
            samples.push_back({slice.top + slice.height / 2, *c / 2});
        }
        const QImage crop =
            drawable.copy(0, slice.firstRasterRow, drawable.width(), slice.endRasterRow - slice.firstRasterRow);
        if (crop.isNull()) continue;
        strip.bands.push_back({crop, slice.top, slice.height, static_cast<double>(W), W / 2.0});
    }
    const PictureRopeGeometry::RopeLine line(samples);
    for (PictureRopeRenderer::Band& band : strip.bands) {
        if (const std::optional<double> c = line.centre(band.top + band.height / 2)) band.centre = *c;
    }
    strip.length = H;
    strip.plainLower = (rope.plainTop - rope.top) * S;
    strip.plainUpper = std::max(strip.plainLower, std::min(static_cast<double>(H), (rope.plainBottom - rope.top) * S) - 6);
    return strip;
}

void place(const PictureRopeRenderer::Band& band, double s, double k, const PictureRopeRenderer::Path& path,
           QPainter& painter) {
    const Point at = path.point(s);
    painter.save();
    painter.translate(at.x, at.y);
    painter.rotate(path.angle(s) * 180.0 / std::numbers::pi);
    // Each slice 0.6 points taller than its share, so neighbours overlap and leave no gap.
    painter.drawImage(QRectF(-band.centre * k, -(band.height * k + 0.6) / 2, band.width * k, band.height * k + 0.6),
                      band.image);
    painter.restore();
}

} // namespace

const PictureRopeRenderer::Strip* PictureRopeRenderer::strip(const PicturePart& part) {
    static std::map<StripKey, Strip> cache;
    if (!part.vector()) return nullptr;
    const PictureRope& r = part.ropeAbove();
    const StripKey key{part.vector()->serial(), r.top, r.bottom, r.left, r.right};
    if (const auto found = cache.find(key); found != cache.end()) return &found->second;
    std::optional<Strip> made = makeStrip(part);
    if (!made) return nullptr;
    return &cache.emplace(key, std::move(*made)).first->second;
}

void PictureRopeRenderer::draw(const PicturePart& part, const Path& path, double k, double opacity,
                               QPainter& painter) {
    const double L = path.length();
    if (path.points.empty() || !(L > 0.5) || !(k > 0) || !(opacity > 0.001)) return;
    const Strip* found = strip(part);
    if (!found) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Band& band : found->bands) {
        const double s = L - (found->length - (band.top + band.height / 2)) * k;
        if (band.height * k / 2 + s > 0) place(band, s, k, path, painter);
    }
    const double lower = found->plainLower, upper = found->plainUpper;
    std::vector<const Band*> plain;
    for (const Band& band : found->bands) {
        if (band.top >= lower && band.top <= upper) plain.push_back(&band);
    }
    const double period = (upper - lower) * k;
    double rem = L - found->length * k;
    if (!plain.empty() && period > 1 && rem > 0) {
        while (rem > 0) {
            for (const Band* band : plain) {
                const double s = rem - (upper - (band->top + band->height / 2)) * k;
                if (band->height * k / 2 + s > 0) place(*band, s, k, path, painter);
            }
            rem -= period;
        }
    }
    painter.restore();
}

} // namespace tovrel
