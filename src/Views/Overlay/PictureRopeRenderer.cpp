/*
 * Cuts the rope band of a picture's raster into short slices and draws each one turned to the
 * direction of a path. strip() rasterises, measures and masks a band once per key and keeps it;
 * draw() maps band rows to arc lengths so that the band's bottom lands on the path's end, then
 * repeats the plain slices upwards while path is left over. Band measures are picture pixels, path
 * measures are canvas points, and `k` converts the first to the second. Both caches are unlocked
 * function statics, so calls must stay on one thread.
 */
#include "Views/Overlay/PictureRopeRenderer.h"

#include "Utilities/VectorImage.h"

#include <QPainter>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace tovrel {

namespace {

// Serves two separate caches, keyed by the rope band in one and the figure's region in the other.
// Edges compare exactly, so the slightest change of a band makes a new entry.
struct StripKey {
    std::uint64_t vector; // the picture's serial
    double top, bottom, left, right;

    friend bool operator<(const StripKey& a, const StripKey& b) {
        return std::tie(a.vector, a.top, a.bottom, a.left, a.right) <
               std::tie(b.vector, b.top, b.bottom, b.left, b.right);
    }
};

// RGBA8888 fixes the byte order on every platform, so alpha is the fourth byte of each pixel. None
// when the conversion gives a null image.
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
    // Rope edges are fractions of the artwork's longer side. With S = 500, a band from 0.1 to 0.4
    // gives H = 150 and a raster of 300 rows.
    const double S = std::max(part.artworkSize().width, part.artworkSize().height);
    const int W = std::max(static_cast<int>(std::round((rope.right - rope.left) * S)), 1);
    const int H = std::max(static_cast<int>(std::round((rope.bottom - rope.top) * S)), 1);
    const std::optional<QImage> raster = part.vector()->raster(
        Rect{rope.left, rope.top, rope.right - rope.left, rope.bottom - rope.top}, 2 * W, 2 * H, false, std::nullopt,
        ArtworkUsage::overlay);
    if (!raster) return std::nullopt;
    const std::optional<PictureRopeGeometry::AlphaRows> alpha = alphaRows(*raster);
    if (!alpha) return std::nullopt;
    QImage drawable = raster->convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const std::vector<PictureRopeGeometry::Slice> slices = PictureRopeGeometry::slices(H);
    std::vector<PictureRopeGeometry::Sample> samples;
    for (const PictureRopeGeometry::Slice& slice : slices) {
        // Slices without ink give no sample, so they don't pull the fit. The centroid is in raster
        // pixels and is halved to band pixels.
        if (const std::optional<double> c = alpha->centroid(slice.firstRasterRow, slice.endRasterRow)) {
            samples.push_back({slice.top + slice.height / 2, *c / 2});
        }
    }
    const PictureRopeGeometry::RopeLine line(samples);
    // Only the rope itself is laid along the cord: ink of a neighbouring figure that reaches into
    // the band beside the rope would otherwise travel with it as stray specks.
    for (int y = 0; y < drawable.height(); ++y) {
        // The raster row's middle in band pixels: row 9 lies at 4.75. The line's centre is doubled
        // back for the run search, with a reach of 4 picture pixels; a row with no centre or no
        // run is cleared whole.
        const std::optional<double> c = line.centre((y + 0.5) / 2);
        const auto run = c ? alpha->runAround(y, 2 * *c, 2 * 4.0) : std::nullopt;
        auto* row = reinterpret_cast<QRgb*>(drawable.scanLine(y));
        for (int x = 0; x < drawable.width(); ++x) {
            if (!run || x < run->first || x >= run->second) row[x] = 0;
        }
    }

    PictureRopeRenderer::Strip strip;
    for (const PictureRopeGeometry::Slice& slice : slices) {
        const QImage crop =
            drawable.copy(0, slice.firstRasterRow, drawable.width(), slice.endRasterRow - slice.firstRasterRow);
        if (crop.isNull()) continue;
        const double middle = slice.top + slice.height / 2;
        strip.bands.push_back({crop, slice.top, slice.height, static_cast<double>(W), line.centre(middle).value_or(W / 2.0)});
    }
    strip.length = H;
    strip.plainLower = (rope.plainTop - rope.top) * S;
    // Held back by 6 so that a full slice starting at the limit still ends inside the plain rope:
    // plain rows 30 to 90 give 30 and 84. A plain part shorter than 6 gives upper = lower, which
    // makes draw() skip the repeating.
    strip.plainUpper = std::max(strip.plainLower, std::min(static_cast<double>(H), (rope.plainBottom - rope.top) * S) - 6);
    return strip;
}

// Puts the slice's middle at arc length `s` with the rope's centre, not the image's, on the path,
// so a rope drawn slanted in its picture still follows the cord.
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

// How many picture pixels above its box's bottom the figure of `part` ends on its axis.
double gapBelow(const PicturePart& part) {
    static std::map<StripKey, double> cache;
    if (!part.vector()) return 0;
    const Rect& r = part.region();
    const StripKey key{part.vector()->serial(), r.minY(), r.maxY(), r.minX(), r.maxX()};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    const double S = std::max(part.artworkSize().width, part.artworkSize().height);
    const int H = std::max(static_cast<int>(std::round(r.height * S)), 1);
    // One pixel of the axis wide, at twice the picture's density.
    const std::optional<QImage> raster = part.vector()->raster(
        Rect{r.midX() - 0.25 / S, r.minY(), 0.5 / S, r.height}, 1, 2 * H, false, std::nullopt, ArtworkUsage::overlay);
    double gap = 0;
    // The raster is one pixel wide, so its alpha bytes are the column itself, top down; halving
    // turns its rows into picture pixels.
    if (raster) {
        if (const auto rows = alphaRows(*raster)) gap = PictureRopeGeometry::gapBelowFigure(rows->alpha) / 2.0;
    }
    return cache.emplace(key, gap).first->second;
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
    // Map nodes don't move and nothing is erased, so the returned pointer stays valid as more
    // strips are added.
    return &cache.emplace(key, std::move(*made)).first->second;
}

void PictureRopeRenderer::draw(const PicturePart& part, const Path& cord, double k, double opacity,
                               QPainter& painter, const PicturePart* above) {
    // The negated comparisons also turn away NaN.
    if (cord.points.empty() || !(cord.length() > 0.5) || !(k > 0) || !(opacity > 0.001)) return;
    const Strip* found = strip(part);
    if (!found) return;
    // Below another figure the cord starts at that figure's box, which may end below its ink on
    // the axis (between a star's lower points): the rope is led on up to meet the figure, and the
    // charm erases what runs under its ink.
    Path path = cord;
    // The direction is taken over the first point of cord length, and the new start lies `lead`
    // plus one point back along it. A gap of 4 pixels at k = 0.5 gives a lead of 2, so a cord
    // going straight down from y = 20 now starts at y = 17.
    if (const double lead = above ? gapBelow(*above) * k : 0; lead > 0 && cord.points.size() >= 2) {
        const Point start = cord.points.front(), next = cord.point(std::min(cord.length(), 1.0));
        const Point towards = next - start;
        const double d = std::hypot(towards.x, towards.y);
        if (d > 0) {
            std::vector<Point> points{start - towards * ((lead + 1) / d)};
            points.insert(points.end(), cord.points.begin(), cord.points.end());
            path = Path(points);
        }
    }
    // Measured after the lead is added, so the repeated rope fills that stretch too.
    const double L = path.length();
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Band& band : found->bands) {
        // Counted back from the path's end. With L = 100, length 120 and k = 0.5, a slice with its
        // middle at 117 goes to 98.5 and one at 3 to 41.5. Slices wholly before the path's start
        // are skipped.
        const double s = L - (found->length - (band.top + band.height / 2)) * k;
        if (band.height * k / 2 + s > 0) place(band, s, k, path, painter);
    }
    const double lower = found->plainLower, upper = found->plainUpper;
    std::vector<const Band*> plain;
    for (const Band& band : found->bands) {
        if (band.top >= lower && band.top <= upper) plain.push_back(&band);
    }
    const double period = (upper - lower) * k;
    // Arc length of the band's top, where the first copy's `upper` edge is laid: 40 in the example
    // above. A period of 27 then gives copies at 40 and 13. The period must exceed 1 point, or the
    // loop would hardly advance or never end.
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
