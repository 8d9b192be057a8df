#include "Views/Overlay/RopeDamage.h"

#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/DeviceImageCache.h"
#include "Views/Overlay/DirectBlit.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <utility>

namespace tovrel {

namespace {

// Antialiasing and rounding to device pixels spill at most this far (points).
constexpr double kSpill = 2;

QRectF around(Point p, double reach) {
    return {p.x - reach, p.y - reach, 2 * reach, 2 * reach};
}

bool finite(const QRectF& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// The span in x of the convex polygon `corners` over the rows from `top` to `bottom`.
std::pair<double, double> spanOver(const QPolygonF& corners, double top, double bottom) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const auto take = [&](double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    for (qsizetype i = 0; i < corners.size(); ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % corners.size()];
        if (a.y() >= top && a.y() <= bottom) take(a.x());
        for (const double y : {top, bottom}) {
            if ((a.y() - y) * (b.y() - y) < 0) take(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()));
        }
    }
    return {lo, hi};
}

// The convex hull of the points, counter-clockwise with y down (monotone chain); collinear points
// left out.
std::vector<QPointF> convexHull(std::vector<QPointF> points) {
    std::ranges::sort(points, [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    if (points.size() < 3) return points;
    const auto cross = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> hull(2 * points.size());
    std::size_t k = 0;
    for (const QPointF p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The convex hull of an image's ink (its pixels that are not clear), each pixel grown by `spread`
// pixels on every side, in fractions of the image's width and height; empty when it is all clear.
std::vector<QPointF> inkHull(const QImage& image, double spread) {
    const double w = image.width(), h = image.height();
    std::vector<QPointF> corners;
    const DirectBlit::Ink ink = DirectBlit::Ink::of(image);
    for (int y = 0; y < image.height(); ++y) {
        const DirectBlit::Ink::Row row = ink.rows[static_cast<std::size_t>(y)];
        if (row.begin == row.end) continue;
        const double left = row.begin - spread, right = row.end + spread;
        const double top = y - spread, bottom = y + 1 + spread;
        for (const QPointF p : {QPointF(left, top), QPointF(right, top), QPointF(left, bottom), QPointF(right, bottom)})
            corners.emplace_back(p.x() / w, p.y() / h);
    }
    return convexHull(std::move(corners));
}

// How far beyond its images' ink (each grown by its resamplings' spread) a vector charm's drawing
// can reach at `scale` device pixels a point, points: a kept turned image lands within half of
// its position step of its place, and a halved one's pixel doubled reaches half a device pixel
// beyond the point it was sampled at.
double inkSpill(double scale) {
    const double s = scale > 0 ? scale : 1;
    const int phases = std::max(1, static_cast<int>(std::lround(1 / (DeviceImageCache::kPositionStep * s))));
    const bool halved = s >= 2;
    return 0.5 / (phases * s) + (halved ? 0.5 / s : 0) + 0.05;
}
// The grid of the bands a charm is repainted in, points: the bands of one frame and the next line
// up, so their union stays a few rectangles.
constexpr double kBand = 4;
constexpr double kPerBand = 1 / kBand;
// Bands are joined into one rectangle while that adds at most this many square points: each
// rectangle is cleared, and sent to the X server, on its own.
constexpr double kJoinedWaste = 64;

// The rows of band `k` of the grid.
double bandTop(int k) {
    return k * kBand;
}

// Adds the x-span of the convex polygon `corners`, grown by `margin` on every side, over each band
// of the grid it reaches to `spans` (band `first` at index 0; lo above hi where it reaches none).
void spansOf(const std::vector<QPointF>& corners, double margin, int first, std::vector<std::pair<double, double>>& spans) {
    if (corners.empty()) return;
    const int count = static_cast<int>(spans.size());
    QPointF last = corners.back();
    for (const QPointF corner : corners) {
        // Each side from its upper end down; a level side's ends are its neighbours' ends too.
        QPointF a = last, b = corner;
        last = corner;
        if (a.y() > b.y()) std::swap(a, b);
        // From band `first`, which holds the polygon's top: never below 0, so cut is floor.
        const int k0 = std::max(0, static_cast<int>((a.y() - margin) * kPerBand - first));
        const int k1 = std::min(count - 1, static_cast<int>((b.y() + margin) * kPerBand - first));
        const double dy = b.y() - a.y();
        const double slope = dy > 0 ? (b.x() - a.x()) / dy : 0;
        for (int k = k0; k <= k1; ++k) {
            const double rows = bandTop(first + k);
            const double top = std::max(a.y(), rows - margin), bottom = std::min(b.y(), rows + kBand + margin);
            if (top > bottom) continue;
            const double x0 = a.x() + slope * (top - a.y()), x1 = a.x() + slope * (bottom - a.y());
            auto& [lo, hi] = spans[static_cast<std::size_t>(k)];
            lo = std::min(lo, std::min(x0, x1));
            hi = std::max(hi, std::max(x0, x1));
        }
    }
}

// A vector charm's ink about its centre, unturned, in radii (images of the same pixel sizes are
// drawn into rectangles in proportion to the radius): a polygon holding the hull of its kept
// images' ink turned by as much either way as a kept turned image may be from the asked turn.
struct LayerInk {
    std::vector<QPointF> corners; // convex, a few dozen
    double margin = 0;            // beyond the corners, in radii: the arcs' sagitta, the images' shifts
};

// The directions of the polygon's sides: a turned hull of a few hundred corners becomes one of
// this many, each side a little out from the hull (at most 0.12 % of its reach).
constexpr int kSides = 64;

// The convex polygon with sides facing `kSides` directions round the circle that holds `points`
// most closely.
std::vector<QPointF> sidesRound(const std::vector<QPointF>& points) {
    std::array<double, kSides> reach;
    reach.fill(-std::numeric_limits<double>::infinity());
    for (int k = 0; k < kSides; ++k) {
        const double a = 2 * std::numbers::pi * k / kSides, c = std::cos(a), s = std::sin(a);
        for (const QPointF p : points) reach[k] = std::max(reach[k], c * p.x() + s * p.y());
    }
    std::vector<QPointF> out;
    const double step = 2 * std::numbers::pi / kSides;
    for (int k = 0; k < kSides; ++k) {
        // Where side k meets side k + 1.
        const double a = step * k, b = step * (k + 1);
        const double h1 = reach[k], h2 = reach[(k + 1) % kSides];
        out.emplace_back((h1 * std::sin(b) - h2 * std::sin(a)) / std::sin(step),
                         (h2 * std::cos(a) - h1 * std::cos(b)) / std::sin(step));
    }
    return out;
}

// The ink of the images of a charm of `radius` about the origin; none when an image is missing.
std::optional<LayerInk> layerInk(const std::vector<CharmRenderer::InkImage>& images, double radius) {
    if (images.empty()) return std::nullopt;
    std::vector<QPointF> all;
    double offCentre = 0;
    for (const CharmRenderer::InkImage& image : images) {
        if (image.image.isNull() || !(image.into.width > 0) || !(image.into.height > 0)) return std::nullopt;
        const Rect& r = image.into;
        for (const QPointF p : inkHull(image.image, image.spread))
            all.emplace_back((r.x + p.x() * r.width) / radius, (r.y + p.y() * r.height) / radius);
        offCentre = std::max(offCentre, std::hypot(r.midX(), r.midY()) / radius);
    }
    const std::vector<QPointF> hull = convexHull(std::move(all));
    if (hull.empty()) return LayerInk{};
    // A kept turned image may be turned by up to the tolerance either way, about its own centre:
    // a turn about the charm's centre and a shift. Each corner's arc between the two extreme
    // turns bows out of their hull by its sagitta.
    const double tolerance = DeviceImageCache::kBlurTolerance * std::numbers::pi / 180;
    std::vector<QPointF> turned;
    double reach = 0;
    for (const double angle : {-tolerance, tolerance}) {
        const double c = std::cos(angle), s = std::sin(angle);
        for (const QPointF p : hull) turned.emplace_back(c * p.x() - s * p.y(), s * p.x() + c * p.y());
    }
    for (const QPointF p : hull) reach = std::max(reach, std::hypot(p.x(), p.y()));
    return LayerInk{sidesRound(turned), offCentre * tolerance + reach * (1 - std::cos(tolerance))};
}

// Each vector charm's ink, worked out once from what its images are made of: a swinging charm
// draws the same few images in every frame, and asking for them costs more than the rest.
class LayerInks {
public:
    static LayerInks& shared() {
        static LayerInks inks;
        return inks;
    }

    std::shared_ptr<const std::optional<LayerInk>> of(const CharmLayer& layer, double radius, double scale, bool dark,
                                                       ArtworkUsage usage, const std::optional<GlowStrength>& glow) {
        const CharmArtwork& artwork = layer.artwork;
        // What the images are made of: the picture's part and its raster's pixels.
        const auto rect = CharmRenderer::canvasRect(artwork, {0, 0}, radius);
        if (!artwork.vector || !rect || !(rect->width > 0) || !(rect->height > 0) || !(radius > 0))
            return std::make_shared<const std::optional<LayerInk>>();
        const Key key{artwork.vector->serial(),
                      artwork.drawRegion,
                      artwork.bodyRegion,
                      CharmRenderer::rasterPixels(rect->width * scale),
                      CharmRenderer::rasterPixels(rect->height * scale),
                      dark,
                      usage,
                      glow,
                      glow ? layer.charm->palette().primary : CharmColor{},
                      radius > 2};
        {
            std::lock_guard guard(lock_);
            for (const Entry& e : entries_) {
                if (e.key == key) return e.ink;
            }
        }
        // Placed about the origin: the ink is the same about any centre.
        const auto images =
            CharmRenderer::inkImages(artwork, layer.charm->palette(), {0, 0}, radius, scale, dark, usage, glow);
        auto ink = std::make_shared<const std::optional<LayerInk>>(layerInk(images, radius));
        std::lock_guard guard(lock_);
        entries_.push_front({key, ink});
        if (entries_.size() > kLimit) entries_.pop_back();
        return ink;
    }

private:
    struct Key {
        std::uint64_t picture = 0;
        std::optional<Rect> drawRegion;
        std::optional<Rect> bodyRegion;
        int pixelWidth = 0;
        int pixelHeight = 0;
        bool dark = false;
        ArtworkUsage usage = ArtworkUsage::interface;
        std::optional<GlowStrength> glow;
        CharmColor tint;
        bool glows = false; // a charm too small draws no glow
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const std::optional<LayerInk>> ink;
    };
    static constexpr std::size_t kLimit = 32;
    std::mutex lock_;
    std::deque<Entry> entries_; // most recently made first
};

// A vector charm's parts: the bands of the grid over its ink's polygon, turned with it; bands
// whose spans are nearly alike become one. False when its ink is unknown.
bool inkParts(const std::optional<LayerInk>& ink, const RopeCanvasView::Hang& h, double scale, std::vector<QRectF>& out) {
    if (!ink) return false;
    if (ink->corners.empty()) return true;
    const double r = h.radius;
    const double margin = inkSpill(scale) + r * ink->margin;
    // Kept from one frame to the next, with their room.
    thread_local std::vector<QPointF> corners;
    thread_local std::vector<std::pair<double, double>> spans;
    corners.clear();
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    const double c = r * std::cos(h.rotation), s = r * std::sin(h.rotation);
    for (const QPointF p : ink->corners) {
        const QPointF q(h.center.x + c * p.x() - s * p.y(), h.center.y + s * p.x() + c * p.y());
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
        corners.push_back(q);
    }
    if (!std::isfinite(top) || !std::isfinite(bottom) || bottom - top > 1e6) return false;
    const int first = static_cast<int>(std::floor((top - margin) / kBand));
    const int last = static_cast<int>(std::floor((bottom + margin) / kBand));
    const double inf = std::numeric_limits<double>::infinity();
    spans.assign(static_cast<std::size_t>(last - first + 1), {inf, -inf});
    spansOf(corners, margin, first, spans);
    for (int k = 0; k <= last - first;) {
        double lo = spans[static_cast<std::size_t>(k)].first, hi = spans[static_cast<std::size_t>(k)].second;
        double inside = hi - lo;
        int end = k + 1;
        for (; end <= last - first; ++end) {
            const auto [l, h2] = spans[static_cast<std::size_t>(end)];
            const double nlo = std::min(lo, l), nhi = std::max(hi, h2);
            if ((nhi - nlo) * (end - k + 1) * kBand - (inside + h2 - l) * kBand > kJoinedWaste) break;
            lo = nlo;
            hi = nhi;
            inside += h2 - l;
        }
        if (lo <= hi) out.emplace_back(QPointF(lo - margin, bandTop(first + k)), QPointF(hi + margin, bandTop(first + end)));
        k = end;
    }
    return true;
}

// A charm layer's rectangle with its shadow and glow, turned as it is drawn: upright, the one
// rectangle; turned, the turned rectangle in a few bands across, which leave out most of the
// corners of the box around it.
void charmParts(const CharmLayer& layer, const RopeCanvasView::Hang& h, double glowSpread, std::vector<QRectF>& out) {
    const auto rect = CharmRenderer::canvasRect(layer.artwork, h.center, h.radius);
    if (!rect) return;
    const double side = std::max(rect->width, rect->height);
    // A composed sprite reaches a quarter of its side beyond the charm and drops its shadow a
    // further 0.08; a glow reaches three blur radii of its spread (rounded up by its small raster).
    const double fraction = std::max(0.25 + 0.08, glowSpread > 0 ? 3 * glowSpread + 0.02 : 0.0);
    const double margin = fraction * side + 1;
    const QRectF grown(rect->x - margin, rect->y - margin, rect->width + 2 * margin, rect->height + 2 * margin);
    const double rotation = layer.artwork.vector ? h.rotation : 0.0;
    if (rotation == 0) {
        out.push_back(grown.adjusted(-kSpill, -kSpill, kSpill, kSpill));
        return;
    }
    QTransform turn;
    turn.translate(h.center.x, h.center.y);
    turn.rotate(rotation * 180 / std::numbers::pi);
    turn.translate(-h.center.x, -h.center.y);
    const QPolygonF corners = turn.map(QPolygonF(QVector<QPointF>{grown.topLeft(), grown.topRight(),
                                                                  grown.bottomRight(), grown.bottomLeft()}));
    const QRectF box = corners.boundingRect();
    constexpr int kBands = 4;
    for (int k = 0; k < kBands; ++k) {
        const double top = box.top() + box.height() * k / kBands;
        const double bottom = k + 1 == kBands ? box.bottom() : box.top() + box.height() * (k + 1) / kBands;
        const auto [left, right] = spanOver(corners, top, bottom);
        if (!(left <= right)) return out.push_back(box.adjusted(-kSpill, -kSpill, kSpill, kSpill));
        out.emplace_back(QPointF(left - kSpill, top - (k == 0 ? kSpill : 0)),
                         QPointF(right + kSpill, bottom + (k + 1 == kBands ? kSpill : 0)));
    }
}

// The cord's path in pieces of at most about kPiece points each way, each grown by `reach`: a
// swinging cord crosses its panel on a slant, and the box around the whole of it is mostly empty.
// Pieces break only at points on the path, so each holds its stretch (a curve lies within the box
// of its control points).
void cordPieces(const QPainterPath& path, double reach, std::vector<QRectF>& out) {
    constexpr double kPiece = 40;
    const int count = path.elementCount();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool open = false;
    const auto close = [&] {
        if (open) out.emplace_back(QPointF(x0 - reach, y0 - reach), QPointF(x1 + reach, y1 + reach));
        open = false;
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) close();
        if (!open) {
            x0 = x1 = e.x;
            y0 = y1 = e.y;
            open = true;
        }
        x0 = std::min(x0, e.x);
        x1 = std::max(x1, e.x);
        y0 = std::min(y0, e.y);
        y1 = std::max(y1, e.y);
        const bool last = i + 1 == count;
        const bool onPath = last || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement;
        if (onPath && !last && !path.elementAt(i + 1).isMoveTo() && std::max(x1 - x0, y1 - y0) >= kPiece) {
            close();
            // The next piece starts where this one ends.
            x0 = x1 = e.x;
            y0 = y1 = e.y;
            open = true;
        }
    }
    close();
}

// The part of `r` within `within`, both with their sides in order: what QRectF::intersected gives
// them, without its cost on each of a frame's score of parts.
QRectF cut(const QRectF& r, const QRectF& within) {
    const double left = std::max(r.left(), within.left()), right = std::min(r.right(), within.right());
    const double top = std::max(r.top(), within.top()), bottom = std::min(r.bottom(), within.bottom());
    if (!(left < right) || !(top < bottom)) return {};
    return {QPointF(left, top), QPointF(right, bottom)};
}

// The canvas in whole points.
QRect canvasPixels(QSizeF size) {
    return {0, 0, static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

// `r`, on the canvas (no side left of or above 0), rounded outwards to whole points: there a
// truncation is the floor.
QRect outward(const QRectF& r) {
    const auto up = [](double x) {
        const int i = static_cast<int>(x);
        return i + (i < x ? 1 : 0);
    };
    return QRect(QPoint(static_cast<int>(r.left()), static_cast<int>(r.top())), QPoint(up(r.right()) - 1, up(r.bottom()) - 1));
}

// `r` rounded outwards to whole points, within `canvas`; none when nothing of it is left.
std::optional<QRect> wholePoints(const QRectF& given, const QRect& canvas) {
    if (!finite(given)) return std::nullopt;
    const QRectF r = cut(given, QRectF(canvas));
    if (r.isEmpty()) return std::nullopt;
    return outward(r);
}

} // namespace

std::vector<QRectF> RopeDamage::parts(const RopeCanvasView& canvas, QSizeF size, double scale) {
    const QRectF whole(QPointF(0, 0), size);
    const RopeSnapshot& snapshot = canvas.snapshot;
    if (snapshot.points.size() < 2) return {};
    if (snapshot.webBloom || canvas.isAirDropTargeted || canvas.hasPictureRope()) return {whole};

    std::vector<QRectF> out;
    out.reserve(64);
    const double height = size.height();
    const double r = canvas.cordReach() + kSpill;
    cordPieces(canvas.routed()->path, r, out);

    const auto strength = tovrel::strength(canvas.glow);
    const double spread = strength ? strength->spread() : 0.0;
    const double w = canvas.cordWidth();
    for (std::size_t i = 0; i < snapshot.charms.size() && i < canvas.charmSlots.size(); ++i) {
        const CharmPlacement& p = snapshot.charms[i];
        const int slot = static_cast<int>(i);
        for (const CharmLayer& layer : canvas.charmSlots[i]) {
            const RopeCanvasView::HungLayer hung = canvas.hungLayer(slot, p, layer, height);
            const RopeCanvasView::Hang& h = hung.hang;
            // A vector picture's bound follows its kept images' ink; others keep their box.
            const bool inked = layer.artwork.vector &&
                               inkParts(*LayerInks::shared().of(layer, h.radius, scale, canvas.darkAppearance,
                                                                canvas.artworkUsage, strength),
                                        h, scale, out);
            if (!inked) charmParts(layer, h, spread, out);
            if (const auto& hook = hung.hook) {
                // Ring, cap and the cap's shadow, turned as the hardware is drawn.
                for (const RopeStyleLayer& style : canvas.ropeStyleLayers) {
                    if (const auto metal = HookConnectorRenderer::finish(style.style)) {
                        const Rect r = HookConnectorRenderer::hardwareRect(*hook, *metal, hung.hardware);
                        const QRectF drawn = hung.hardware.mapRect(QRectF(r.x, r.y, r.width, r.height));
                        out.push_back(drawn.adjusted(-kSpill, -kSpill, kSpill, kSpill));
                    }
                }
                // A chain's end link hangs from the rope's end, a few cord widths long.
                out.push_back(around(hung.ropeEnd, 10 * w + kSpill));
            }
        }
        // The knot ring of a charm without a picture sits on its axis, a fifth of the radius wide.
        const auto& layers = canvas.charmSlots[i];
        if (p.radius > 1 && !layers.empty() && !layers.back().artwork.vector)
            out.push_back(around(p.center, (std::abs(p.knotInset) + 0.3) * p.radius + kSpill));
    }
    for (const BeadPlacement& bead : snapshot.beads) {
        const double radius = std::max(bead.size.width, bead.size.height) / 2;
        out.push_back(around(bead.position, radius * std::numbers::sqrt2 + kSpill));
    }
    if ((canvas.importSpinnerAngle || canvas.isDropTargeted) && !snapshot.charms.empty())
        out.push_back(around(snapshot.charmCenter(), 1.45 * snapshot.charmRadius() + 3 + kSpill));

    std::erase_if(out, [](const QRectF& part) { return part.isEmpty(); });
    for (const QRectF& part : out) {
        if (!finite(part)) return {whole};
    }
    for (QRectF& part : out) part = cut(part, whole);
    std::erase_if(out, [](const QRectF& part) { return part.isEmpty(); });
    return out;
}

QRectF RopeDamage::bounds(const RopeCanvasView& canvas, QSizeF size, double scale) {
    QRectF out;
    for (const QRectF& part : parts(canvas, size, scale)) out |= part;
    return out;
}

QRegion RopeDamage::area(const RopeCanvasView& canvas, QSizeF size, double scale) {
    if (!finite(QRectF(QPointF(0, 0), size))) return {};
    // The parts are finite, not empty and on the canvas already.
    const std::vector<QRectF> given = parts(canvas, size, scale);
    std::vector<QRect> rects(given.size());
    std::ranges::transform(given, rects.begin(), outward);
    return united(std::move(rects));
}

QRegion RopeDamage::region(const QRectF& last, const QRectF& current, QSizeF size) {
    const QRect pixels = canvasPixels(size);
    std::vector<QRect> rects;
    for (const QRectF& given : {last, current}) {
        if (const auto r = wholePoints(given, pixels)) rects.push_back(*r);
    }
    return united(std::move(rects));
}

QRegion RopeDamage::united(std::vector<QRect> rects) {
    std::erase_if(rects, [](const QRect& r) { return r.isEmpty(); });
    if (rects.size() < 2) return rects.empty() ? QRegion() : QRegion(rects.front());
    // Bands between consecutive top and bottom edges; within a band the spans of the rectangles
    // that cross it, merged where they overlap or touch; a band with the spans of the one above
    // it joins that one. This is the form QRegion keeps, so Qt takes the list as it is.
    // The parts come in a few runs from the top down (the cord's, each charm's), so an insertion
    // sort passes over them nearly once; up to this many.
    constexpr std::size_t kFewRects = 96;
    const auto byTop = [](const QRect& a, const QRect& b) { return a.top() < b.top(); };
    if (rects.size() <= kFewRects) {
        for (std::size_t i = 1; i < rects.size(); ++i) {
            const QRect r = rects[i];
            std::size_t j = i;
            for (; j > 0 && byTop(r, rects[j - 1]); --j) rects[j] = rects[j - 1];
            rects[j] = r;
        }
    } else {
        std::ranges::sort(rects, byTop);
    }
    // The tops in order as the rectangles are, the bottoms sorted on their own, then both merged.
    // The working lists are kept from one frame to the next, with their room.
    thread_local std::vector<int> edges;
    thread_local std::vector<QRect> active, out;
    thread_local std::vector<std::pair<int, int>> spans, above;
    edges.resize(2 * rects.size());
    const auto bottoms = edges.begin() + static_cast<std::ptrdiff_t>(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        edges[i] = rects[i].top();
        bottoms[static_cast<std::ptrdiff_t>(i)] = rects[i].top() + rects[i].height();
    }
    std::sort(bottoms, edges.end());
    std::inplace_merge(edges.begin(), bottoms, edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // The rectangles crossing the band, left to right: each starts and ends on an edge, so it
    // covers every band from its top to its bottom.
    active.clear();
    out.clear();
    above.clear();
    std::size_t next = 0, aboveFirst = 0;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const int top = edges[k], bottom = edges[k + 1];
        std::erase_if(active, [top](const QRect& r) { return r.top() + r.height() <= top; });
        for (; next < rects.size() && rects[next].top() == top; ++next) {
            const auto at = std::ranges::upper_bound(active, rects[next].left(), {}, &QRect::left);
            active.insert(at, rects[next]);
        }
        spans.clear();
        for (const QRect& r : active) {
            const int left = r.left(), right = r.left() + r.width();
            if (!spans.empty() && left <= spans.back().second) {
                spans.back().second = std::max(spans.back().second, right);
            } else {
                spans.emplace_back(left, right);
            }
        }
        if (!spans.empty() && spans == above) {
            for (std::size_t i = aboveFirst; i < out.size(); ++i) out[i].setBottom(bottom - 1);
            continue;
        }
        aboveFirst = out.size();
        for (const auto& [left, right] : spans) out.emplace_back(left, top, right - left, bottom - top);
        std::swap(spans, above);
    }
    QRegion region;
    region.setRects(out.data(), static_cast<int>(out.size()));
    return region;
}

QRegion RopeDamage::advance(const QRegion& current, QSizeF size) {
    const bool fresh = !last_ || size != size_;
    const QRegion out = fresh ? region(QRectF(QPointF(0, 0), size), {}, size) : current | *last_;
    last_ = current;
    size_ = size;
    return out;
}

} // namespace tovrel
