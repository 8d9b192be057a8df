/*
 * Draws ropes from pictures. A style's PNG is read, measured and repeated into a long strip once,
 * then kept in a process-wide cache that also remembers styles without a usable picture. draw
 * splits the cord's path into point lists, lets RopeStripGeometry lay out straight pieces and
 * copies a part of the strip for each; drawEndLink adds the last link of a chain at the rope's
 * end. Both scale by the wanted width over the measured rope width.
 */
#include "Views/Overlay/RopeSurface.h"

#include "Platform/ExecutableResourceFolder.h"
#include "Platform/PNGReading.h"
#include "Utilities/RGBABitmapImage.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace tovrel {

namespace {

constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;

std::optional<QImage> repeated(const QImage& picture) {
    const int H = picture.height();
    if (H <= 0 || picture.width() <= 0) return std::nullopt;
    // Rounds up to whole repeats: a picture of 1000 rows is laid 5 times, giving 5000, and one of
    // 4096 rows just once.
    const int n = (4096 + H - 1) / H;
    QImage strip(picture.width(), n * H, QImage::Format_ARGB32_Premultiplied);
    if (strip.isNull()) return std::nullopt;
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    // Copies pixels with their alpha instead of blending them. The fill before it is needed
    // because a new QImage holds undefined data.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < n; ++i) painter.drawImage(0, i * H, picture);
    // The painter has to let go of the strip before the image is handed on.
    painter.end();
    return strip;
}

// Moves to the piece's start and then turns, so that local y runs along the rope and x across it,
// with the strip centred on x = 0.
void drawPiece(const RopeSurface::Tile& tile, const RopeStripGeometry::Piece& piece, double k, QPainter& painter) {
    painter.save();
    painter.translate(piece.origin.x, piece.origin.y);
    painter.rotate(piece.angle * kRadiansToDegrees);
    const double tW = tile.width * k;
    // Drawing only the rows that the piece shows is the same as clipping the whole strip to the piece.
    const QRectF target(-tW / 2, -piece.overlap, tW, piece.length + piece.overlap);
    // Dividing by k turns points back into strip pixels, which keeps the scale equal along and
    // across: at k = 0.5, 32 points take 64 rows.
    const QRectF source(0, piece.row, tile.width, (piece.length + piece.overlap) / k);
    painter.drawImage(target, tile.strip, source);
    painter.restore();
}

} // namespace

// A failed load is stored as an empty entry, so the loader runs once per style even when there is
// no picture. Map entries do not move, so the pointer stays good for the life of the cache.
const RopeSurface::Tile* RopeSurface::TileCache::tile(RopeStyle style) {
    auto found = entries_.find(style);
    if (found == entries_.end()) found = entries_.emplace(style, loader_(style)).first;
    return found->second ? &*found->second : nullptr;
}

const RopeSurface::Tile* RopeSurface::tile(RopeStyle style) {
    static TileCache cache([](RopeStyle s) { return load(s); });
    return cache.tile(style);
}

std::optional<RopeSurface::Tile> RopeSurface::load(RopeStyle style) {
    return load(style, ExecutableResourceFolder().root());
}

std::optional<RopeSurface::Tile> RopeSurface::load(RopeStyle style, const std::filesystem::path& resources) {
    const std::filesystem::path file = resources / "Ropes" / (std::string(rawValue(style)) + ".png");
    std::error_code error;
    // With an error code the check reports a missing or unreadable file as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    QImageReader reader(QString::fromStdString(file.string()));
    const QImage picture = readingPNGOnly(reader).read();
    if (picture.isNull()) return std::nullopt;
    return make(picture, isChain(style));
}

std::optional<RopeSurface::Tile> RopeSurface::make(const QImage& picture, bool chain) {
    const std::optional<RGBABitmap> pixels = RGBABitmapImage::bitmap(picture);
    if (!pixels) return std::nullopt;
    const double r = RopeStripGeometry::ropeWidth(*pixels);
    // Also turns away NaN. The rope width later divides the cord width to give the scale, so it
    // must not be near zero.
    if (!(r > 1)) return std::nullopt;
    std::optional<QImage> strip = repeated(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    if (!strip) return std::nullopt;
    Tile tile{std::move(*strip), static_cast<double>(picture.height()), static_cast<double>(picture.width()), r,
              std::nullopt};
    // The link stays empty for other styles and for a chain in which no end link is found;
    // drawEndLink then draws nothing.
    if (chain) tile.link = RopeStripGeometry::endLink(*pixels, r);
    return tile;
}

// Each move starts a new list, and a list with fewer than two points is dropped, as it has no
// direction to lay a strip along. A curve becomes a straight line to its end point.
std::vector<std::vector<Point>> RopeSurface::stretches(const QPainterPath& path) {
    std::vector<std::vector<Point>> out;
    std::vector<Point> current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (current.size() > 1) out.push_back(std::move(current));
            current = {Point{e.x, e.y}};
            break;
        case QPainterPath::LineToElement:
            current.push_back({e.x, e.y});
            break;
        case QPainterPath::CurveToElement:
            // The end point is the last of the two data elements that follow.
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element last = path.elementAt(i + 2);
                current.push_back({last.x, last.y});
                // Steps over the curve's two data elements so that neither is met again as an
                // element of its own.
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (current.size() >= 2) out.push_back(std::move(current));
    return out;
}

void RopeSurface::draw(const Cord& cord, RopeStyle style, double opacity, QPainter& painter) {
    if (!(opacity > 0.001) || !(cord.width > 0.3)) return;
    const Tile* found = tile(style);
    if (!found) return;
    // Points per strip pixel: a cord 6 points wide and a rope measured at 30 pixels give 0.2.
    const double k = cord.width / found->ropeWidth;
    const std::vector<RopeStripGeometry::Piece> pieces =
        RopeStripGeometry::pieces(stretches(cord.path), cord.stretchStarts, cord.hookEnds, found->metrics(), cord.width);
    if (pieces.empty()) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const RopeStripGeometry::Piece& piece : pieces) drawPiece(*found, piece, k, painter);
    painter.restore();
}

// Places the link so that its eye row falls on the rope end at local y = 0; rows above it are
// negative. With the eye at row 100, the link from 60 to 130 and k = 0.5, top is -21 and bottom
// 15.
void RopeSurface::drawEndLink(RopeStyle style, Point ropeEnd, double ropeDirection, double width, double opacity,
                              QPainter& painter, LinkSpan span) {
    if (!(opacity > 0.001) || !(width > 0.3)) return;
    const Tile* found = tile(style);
    if (!found || !found->link) return;
    const EndLink& link = *found->link;
    const double k = width / found->ropeWidth;
    const double hw = link.halfWidth * k;
    const double top = (link.linkTop - 2 - link.eyeRow) * k;
    const double bottom = (link.linkBottom - link.eyeRow) * k;
    if (!(hw > 0) || !(bottom > top)) return;
    // Cuts the link to the span asked for; the infinite defaults leave it whole. An empty overlap
    // draws nothing.
    const double shownTop = std::max(top - hw, span.from), shownBottom = std::min(bottom, span.to);
    if (!(shownBottom > shownTop)) return;

    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(ropeEnd.x, ropeEnd.y);
    // Local y already points along π/2, so a rope hanging straight down needs no turn.
    painter.rotate((ropeDirection - std::numbers::pi / 2) * kRadiansToDegrees);
    // Square at its top, curved corners at its far end.
    QPainterPath square;
    square.addRect(QRectF(-hw, top, 2 * hw, bottom - top));
    QPainterPath rounded;
    // Starts half a width above the square so that its upper corners fall outside it. With hw = 4,
    // top = -21 and bottom = 15, the upper curves lie between -25 and -21 and are cut away, while
    // the lower ones from 11 to 15 remain.
    rounded.addRoundedRect(QRectF(-hw, top - hw, 2 * hw, bottom - top + hw), hw, hw);
    QPainterPath shown;
    shown.addRect(QRectF(-hw, shownTop, 2 * hw, shownBottom - shownTop));
    painter.setClipPath(square.intersected(rounded).intersected(shown));
    // Only the rows the clip lets through: from the link's top to its bottom.
    const double firstRow = link.linkTop - 2;
    const QRectF source(0, firstRow, found->width, link.linkBottom - firstRow);
    // The picture is drawn at its full width about the axis; the clip trims it to the link.
    const QRectF target(-0.5 * found->width * k, top, found->width * k, bottom - top);
    painter.drawImage(target, found->strip, source);
    painter.restore();
}

} // namespace tovrel
