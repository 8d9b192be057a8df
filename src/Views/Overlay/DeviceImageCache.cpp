#include "Views/Overlay/DeviceImageCache.h"

#include "Views/Overlay/SmallTurnCanvas.h"
#include "Views/Overlay/TurnedRaster.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <new>
#include <numbers>
#include <optional>
#include <unordered_set>

namespace tovrel {

namespace {

// An image-to-device transform taken apart: a scale along the image's axes, then a turn.
struct Pose {
    double scaleX = 1;
    double scaleY = 1;
    double degrees = 0;
};

std::optional<Pose> poseOf(const QTransform& m) {
    if (m.type() == QTransform::TxProject) return std::nullopt;
    const double sx = std::hypot(m.m11(), m.m12()), sy = std::hypot(m.m21(), m.m22());
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return std::nullopt;
    // Axes at right angles and not mirrored: nothing else is a scale and a turn.
    const double skew = m.m11() * m.m21() + m.m12() * m.m22();
    const double determinant = m.m11() * m.m22() - m.m12() * m.m21();
    if (std::abs(skew) > 1e-6 * sx * sy || !(determinant > 0)) return std::nullopt;
    return Pose{sx, sy, std::atan2(m.m12(), m.m11()) * 180 / std::numbers::pi};
}

// The smallest rectangle holding every pixel of the image that is not clear; empty when it is
// all clear.
QRect inkBoundsOf(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return image.rect();
    int x0 = image.width(), x1 = -1, y0 = image.height(), y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0, last = image.width() - 1;
        while (first <= last && qAlpha(row[first]) == 0) ++first;
        if (first > last) continue;
        while (qAlpha(row[last]) == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Reads the pixels of `image` a draw through `transform` can sample under `drawn` (in the draw's
// pixels) once, row after row, a processor cache line at a time. A turned draw walks its source
// along slanted lines and finds most of it out of the caches, each line a wait of its own, where
// rows read in order stream in at the memory's full speed.
void readAhead(const QImage& image, const QTransform& transform, const QRectF& drawn) {
    const QTransform back = transform.inverted();
    if (!back.isInvertible()) return;
    // A pixel wider on each side, for the filter's neighbours.
    const QRect rows = back.mapRect(drawn).toAlignedRect().adjusted(-1, -1, 1, 1) & image.rect();
    if (rows.isEmpty()) return;
    constexpr qsizetype kLine = 64;
    const qsizetype begin = qsizetype{rows.left()} * image.depth() / 8;
    const qsizetype end = (qsizetype{rows.right()} + 1) * image.depth() / 8;
    unsigned sum = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (qsizetype at = begin; at < end; at += kLine) sum += row[at];
        sum += row[end - 1];
    }
    // Used, so that the reads are made.
    asm volatile("" : : "r"(sum));
}

// What of a source a turned draw takes: its ink with two clear pixels round it, as samples beyond
// that find nothing but clear pixels; whether that leaves the source's own edges clear; and whether
// the draw is then antialiased. Antialiasing smooths only the drawn part's own edges: when they are
// clear, it has nothing to smooth (for a draw at least half the image's size) and would double the
// cost.
struct DrawnPart {
    QRect drawn;
    bool edgesClear = false;
    bool antialiased = false;
};

DrawnPart drawnPart(const QImage& image, QRect ink, bool antialiased, const Pose& pose) {
    DrawnPart part;
    part.drawn = ink.adjusted(-2, -2, 2, 2) & image.rect();
    part.edgesClear = ink.adjusted(-2, -2, 2, 2) == part.drawn;
    part.antialiased = antialiased && !(part.edgesClear && pose.scaleX >= 0.5 && pose.scaleY >= 0.5);
    return part;
}

// Whether our loops make Qt's pixels of `image` drawn through `transform`: with `edgesClear`, the
// source's outermost rows and columns are clear.
bool ourLoops(const QImage& image, const QTransform& transform, bool smooth, bool antialiased,
              bool edgesClear) {
    return smooth && !antialiased && edgesClear && TurnedRaster::matchesQt(image, transform);
}

// `image` drawn through `transform` onto `pixels` of `size` (packed rows of four bytes), every one
// of them written, in pixels of its own. A painter leaves its engine (some 2.5 KB) with the image it
// painted for as long as that image lives: painted through a second image over the same pixels,
// which goes first, the kept one holds only its pixels, where a swing's thousand kept turns would
// hold a thousand engines. `hull` is where the source's ink lies. `ink` is set to the pixels' ink,
// or left empty when it is still to be found.
void drawTurned(const QImage& image, QSize size, const QTransform& transform, bool smooth, bool antialiased,
                bool edgesClear, const TurnedRaster::InkHull& hull, void* pixels, DirectBlit::Ink& ink) {
    const qsizetype rowBytes = qsizetype{4} * size.width();
    if (SmallTurnCanvas::draw(image, size, transform, smooth, antialiased, static_cast<uchar*>(pixels))) return;
    // What of the source the draw can sample: within the image, under the made image's pixels.
    readAhead(image, transform, QRectF(0, 0, size.width(), size.height()));
    if (ourLoops(image, transform, smooth, antialiased, edgesClear)) {
        // Qt's pixels by loops of our own, which write every pixel: no clear, no painter.
        TurnedRaster::resample(image, transform, static_cast<std::uint32_t*>(pixels), size.width(),
                               size.height(), rowBytes, DirectBlit::Kernel::Fastest, &ink, &hull);
    } else {
        QImage canvas(static_cast<uchar*>(pixels), size.width(), size.height(), rowBytes,
                      QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        p.setTransform(transform);
        // Onto clear pixels a copy gives what blending over them gives, without the blend.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The whole image, cut to the made image's bounds: a part drawn on its own would take
        // Qt's slower, differently rounded path.
        p.drawImage(QPointF(0, 0), image);
    }
}

// A make up to this size is drawn in pixels the thread keeps from one make to the next, so that
// only what is kept of it, its ink, takes fresh memory.
constexpr std::size_t kKeptPixelBytes = std::size_t{1} << 20;

// `image` drawn through `transform` onto a clear image of `size`, as `drawTurned` draws it, and
// kept as `rows` of its ink. With `alphasOnly`, only the alphas are kept: for an erase, which reads
// nothing else, a quarter of the bytes.
DirectBlit::Packed turned(const QImage& image, QSize size, const QTransform& transform, bool smooth,
                          bool antialiased, bool edgesClear, const TurnedRaster::InkHull& hull,
                          bool alphasOnly, DirectBlit::Packed::Rows rows) {
    // A mask larger than the small canvas takes, made by our loops: its alphas alone, a byte for
    // each pixel to work out and to write rather than four.
    const bool alphas = alphasOnly &&
                        (size.width() > SmallTurnCanvas::kSide || size.height() > SmallTurnCanvas::kSide) &&
                        ourLoops(image, transform, smooth, antialiased, edgesClear);
    // Rows of whole words, as an image's.
    const qsizetype rowBytes = alphas ? (qsizetype{size.width()} + 3) / 4 * 4 : qsizetype{4} * size.width();
    const std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(size.height());
    if (bytes == 0) return {};
    thread_local std::vector<std::uint32_t> kept;
    std::unique_ptr<std::uint32_t[]> own;
    std::uint32_t* pixels = nullptr;
    if (bytes <= kKeptPixelBytes) {
        if (kept.size() < bytes / 4) kept.resize(bytes / 4);
        pixels = kept.data();
    } else {
        own.reset(new (std::nothrow) std::uint32_t[bytes / 4]);
        pixels = own.get();
    }
    if (!pixels) return {};
    DirectBlit::Ink ink;
    if (alphas) {
        auto* bits = reinterpret_cast<uchar*>(pixels);
        readAhead(image, transform, QRectF(0, 0, size.width(), size.height()));
        TurnedRaster::resampleAlphas(image, transform, bits, size.width(), size.height(), rowBytes,
                                     DirectBlit::Kernel::Fastest, &ink, &hull);
        return DirectBlit::Packed::of(
            QImage(bits, size.width(), size.height(), rowBytes, QImage::Format_Alpha8), std::move(ink), true,
            rows);
    }
    drawTurned(image, size, transform, smooth, antialiased, edgesClear, hull, pixels, ink);
    const QImage drawn(reinterpret_cast<uchar*>(pixels), size.width(), size.height(), qsizetype{4} * size.width(),
                       QImage::Format_ARGB32_Premultiplied);
    return DirectBlit::Packed::of(drawn, std::move(ink), alphasOnly, rows);
}

// Erases the alphas of `image` drawn through `transform` (image to device pixels) out of the
// target's pixels within `part` (device pixels) alone, each made by our loops as the whole mask
// drawn onto the target's image would have it: for a mask turning under a small clip, where Qt's
// transformed erase walks each pixel's sample through its general span path. False, drawing
// nothing, where it cannot.
bool eraseTurnedPart(const DirectBlit::Target& target, const QImage& image, const QTransform& transform,
                     QRect part, const TurnedRaster::InkHull& hull, double opacity) {
    part &= target.clip;
    if (part.isEmpty()) return true;
    const qsizetype rowBytes = (qsizetype{part.width()} + 3) / 4 * 4;
    const std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(part.height());
    if (bytes > kKeptPixelBytes) return false;
    thread_local std::vector<uchar> kept;
    if (kept.size() < bytes) kept.resize(bytes);
    readAhead(image, transform * QTransform::fromTranslate(-part.left(), -part.top()),
              QRectF(0, 0, part.width(), part.height()));
    DirectBlit::Ink ink;
    TurnedRaster::resampleAlphas(image, transform, kept.data(), part, target.image->size(), rowBytes,
                                 DirectBlit::Kernel::Fastest, &ink, &hull);
    const QImage mask(kept.data(), part.width(), part.height(), rowBytes, QImage::Format_Alpha8);
    return DirectBlit::erase(target, part.topLeft(), mask, opacity, &ink);
}

std::int64_t millionths(double v) {
    return std::llround(v * 1e6);
}

// How far apart two turns in [-180, 180] degrees are, the short way round: what
// |remainder(a - b, 360)| gives, without its cost on every kept turn of every draw.
double turnBetween(double a, double b) {
    double d = a - b;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::abs(d);
}

} // namespace

std::size_t DeviceImageCache::KeyHash::operator()(const Key& key) const noexcept {
    std::size_t h = std::hash<std::int64_t>{}(key.source);
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
    mix(static_cast<std::uint64_t>(key.scaleX));
    mix(static_cast<std::uint64_t>(key.scaleY));
    mix(static_cast<std::uint64_t>(key.phaseX) << 32 | static_cast<std::uint32_t>(key.phaseY));
    mix(static_cast<std::uint64_t>(key.phases) << 4 | (key.alphasOnly ? 8u : 0u) | (key.halved ? 4u : 0u) |
        (key.smooth ? 2u : 0u) | (key.antialiased ? 1u : 0u));
    return h;
}

DeviceImageCache& DeviceImageCache::shared() {
    static DeviceImageCache cache;
    return cache;
}

void DeviceImageCache::draw(QPainter& painter, const QRectF& into, const QImage& image, double tolerance,
                            const std::optional<QRectF>& clip, bool halved) {
    // Qt's draw comes after the blends held for the painter.
    const auto direct = [&] {
        DirectBlit::flush(painter);
        painter.drawImage(into, image);
    };
    if (image.isNull() || !(into.width() > 0) || !(into.height() > 0)) return direct();
    // The device's own scale and offset under the painter's world transform.
    bool invertible = false;
    const QTransform world = painter.worldTransform();
    const QTransform base = world.inverted(&invertible) * painter.deviceTransform();
    if (!invertible || base.type() > QTransform::TxScale || !(base.m11() > 0) ||
        std::abs(base.m11() - base.m22()) > 1e-9 * base.m11())
        return direct();
    const double w = image.width(), h = image.height();
    const QTransform placed =
        QTransform::fromScale(into.width() / w, into.height() / h) * QTransform::fromTranslate(into.x(), into.y());
    const QTransform toDevice = placed * painter.deviceTransform();
    const auto pose = poseOf(toDevice);
    if (!pose) return direct();
    const QPointF centre = toDevice.map(QPointF(w / 2, h / 2));
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || std::abs(centre.x()) > 1e7 ||
        std::abs(centre.y()) > 1e7)
        return direct();

    Key key;
    key.source = image.cacheKey();
    const double degrees = pose->degrees;
    key.scaleX = millionths(pose->scaleX);
    key.scaleY = millionths(pose->scaleY);
    key.phases = std::max(1, static_cast<int>(std::lround(1 / (kPositionStep * base.m11()))));
    key.smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    key.antialiased = painter.testRenderHint(QPainter::Antialiasing);
    // Only onto an image the overlay's own loop blends into: elsewhere (a widget) Qt's scaled draw
    // of a halved image would cost more than the whole image's blit saves.
    const bool ontoImage = DirectBlit::imageOf(painter) != nullptr;
    key.halved = halved && base.m11() >= 2 - 1e-9 && ontoImage;
    // An erase reads only the alphas.
    key.alphasOnly = !key.halved && painter.compositionMode() == QPainter::CompositionMode_DestinationOut;
    const auto split = [&](double v, int& phase) {
        double whole = std::floor(v);
        phase = static_cast<int>(std::lround((v - whole) * key.phases));
        if (phase == key.phases) {
            phase = 0;
            whole += 1;
        }
        return static_cast<int>(whole);
    };
    const int x = split(centre.x(), key.phaseX), y = split(centre.y(), key.phaseY);

    // The share of the image's device pixels the caller's clip keeps.
    const double clipped = [&] {
        const QRectF all = toDevice.mapRect(QRectF(0, 0, w, h));
        if (!clip || all.isEmpty()) return 1.0;
        const QRectF kept = *clip & all;
        return kept.width() * kept.height() / (all.width() * all.height());
    }();
    DirectBlit::Packed made;
    int left = 0, top = 0;
    bool found = false;
    bool turning = false;      // since the image's last draw
    double moved = 0;          // degrees, since the image's last draw
    bool passedBefore = false; // through the turn's whole degree, kDirectPasses times
    {
        std::lock_guard guard(lock_);
        if (lastTurns_.size() > kTurnLimit) lastTurns_.clear();
        // An image drawn for the first time counts as still: a rope at rest draws each image
        // once from the cache it fills at its first frame.
        const auto [last, first] = lastTurns_.try_emplace(key.source);
        Motion& motion = last->second;
        moved = first ? 0 : std::remainder(degrees - motion.degrees, 360.0);
        const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
        if (moved != 0) {
            motion.moved = moved;
            motion.movedAt = now;
        } else if (!first && now - motion.movedAt < kOneFrame) {
            moved = motion.moved;
        }
        turning = std::abs(moved) > kStillTurn;
        // While an image turns fast, being off by half its turn from one draw to the next does not
        // show: a kept turn serves within that (and the lead's margin), up to twice the tolerance,
        // so each one made serves two frames.
        if (turning) tolerance = std::clamp(0.5 * std::abs(moved) + kLeadMargin, tolerance, 2 * tolerance);
        motion.degrees = degrees;
        const int degree = (static_cast<int>(std::floor(degrees)) % 360 + 360) % 360;
        std::uint8_t& passes = motion.passes[static_cast<std::size_t>(degree)];
        if (degree != motion.degree) {
            motion.degree = degree;
            if (passes <= kDirectPasses) ++passes;
        }
        passedBefore = passes > kDirectPasses;
        // The kept turn nearest the asked one, when it is near enough.
        auto best = entries_.end();
        double nearest = tolerance;
        if (const auto same = byKey_.find(key); same != byKey_.end()) {
            for (const Turn& turn : same->second) {
                const double off = turnBetween(turn.angle * kAngleStep, degrees);
                if (off <= nearest) {
                    nearest = off;
                    best = turn.entry;
                }
            }
        }
        if (best != entries_.end()) {
            entries_.splice(entries_.begin(), entries_, best);
            made = best->made;
            left = best->left;
            top = best->top;
            found = true;
            ++hits_;
        }
    }
    if (!found && turning && clipped < kSmallClip && !passedBefore) {
        // Under a clip much smaller than the image (an erase mask, cut to where the cord runs), a
        // direct draw touches only the clip's pixels, where making a turned image touches them
        // all; while the image keeps turning, a made one would serve a frame or two at most, until
        // the swing comes back to its turn.
        {
            std::lock_guard guard(lock_);
            ++misses_;
        }
        // An erase onto the overlay's image is made by our loops under the clip alone, each pixel
        // as the whole mask drawn onto the image gives it; any other draw is Qt's.
        const SourceInk sourceInk = key.alphasOnly && ontoImage ? inkOf(image) : SourceInk{};
        const DrawnPart taken = drawnPart(image, sourceInk.bounds, key.antialiased, *pose);
        if (!sourceInk.bounds.isEmpty() &&
            ourLoops(image, toDevice, key.smooth, taken.antialiased, taken.edgesClear)) {
            // The painter's clip in device pixels, as the blits below find it.
            painter.setWorldTransform(base.inverted());
            DirectBlit::Batch* batch = DirectBlit::Batch::of(painter);
            if (batch) batch->flush();
            const auto target = DirectBlit::targetOf(painter);
            const QRect part = clip->toAlignedRect() &
                               toDevice.mapRect(QRectF(taken.drawn)).toAlignedRect().adjusted(-1, -1, 1, 1);
            const bool erased =
                target && eraseTurnedPart(*target, image, toDevice, part, sourceInk.hull, painter.opacity());
            painter.setWorldTransform(world);
            if (erased) return;
        }
        // Only the part of the image under the clip is sampled.
        readAhead(image, toDevice, *clip);
        return direct();
    }
    if (!found) {
        // While the image turns, the new one is made ahead of the motion, so that the turns it
        // serves lie mostly where the next draws will ask: about twice the frames of one made at
        // the asked turn, and never further from the asked turn than the tolerance. A turn of
        // more than the window it serves since the last draw tells no direction worth leading.
        const double lead =
            turning && std::abs(moved) <= 2 * tolerance ? std::copysign(std::max(0.0, tolerance - kLeadMargin), moved) : 0;
        int angle = static_cast<int>(std::lround((degrees + lead) / kAngleStep));
        if (angle * kAngleStep >= 180) angle -= static_cast<int>(std::lround(360 / kAngleStep));
        // The image turned by the rounded angle about its centre, which lands at the phase.
        QTransform turn;
        turn.rotate(angle * kAngleStep);
        const QTransform local = QTransform::fromTranslate(-w / 2, -h / 2) *
                                 QTransform::fromScale(pose->scaleX, pose->scaleY) * turn *
                                 QTransform::fromTranslate(static_cast<double>(key.phaseX) / key.phases,
                                                           static_cast<double>(key.phaseY) / key.phases);
        // Only the image's ink with two clear pixels around it is kept: the result is the whole
        // image's, smaller and sooner made and blitted.
        const SourceInk sourceInk = inkOf(image);
        if (sourceInk.bounds.isEmpty()) return;
        const auto [drawn, edgesClear, antialiased] =
            drawnPart(image, sourceInk.bounds, key.antialiased, *pose);
        const QRectF box = local.mapRect(QRectF(drawn));
        // A pixel beyond every side holds the antialiased edges.
        left = static_cast<int>(std::floor(box.left())) - 1;
        top = static_cast<int>(std::floor(box.top())) - 1;
        const int width = static_cast<int>(std::ceil(box.right())) + 1 - left;
        const int height = static_cast<int>(std::ceil(box.bottom())) + 1 - top;
        if (width > kLargestSide || height > kLargestSide) return direct();
        // A halved image has a pixel for each two by two device pixels, sampled at their centre.
        const int k = key.halved ? 2 : 1;
        // Blitted by the overlay's loops, only the ink is kept; drawn by Qt (onto a widget), the
        // whole image.
        using Rows = DirectBlit::Packed::Rows;
        const Rows rows = ontoImage ? Rows::inkOnly : Rows::whole;
        made =
            turned(image, QSize((width + k - 1) / k, (height + k - 1) / k),
                   local * QTransform::fromTranslate(-left, -top) * QTransform::fromScale(1.0 / k, 1.0 / k),
                   key.smooth || key.halved, antialiased, edgesClear, sourceInk.hull, key.alphasOnly, rows);
        if (made.isNull()) return direct();
        std::lock_guard guard(lock_);
        ++misses_;
        entries_.push_front({key, angle, image, made, left, top});
        byKey_[key].push_back({angle, entries_.begin()});
        bytes_ += static_cast<std::size_t>(made.sizeInBytes());
        trimLocked(kByteLimit, 1);
    }
    // Pixel for pixel onto the device: a blit at the painter's opacity and composition mode.
    // The image keeps a ratio of 1 and the painter's transform undoes the device's own scale:
    // with any scale left, Qt takes its scaling path for the draw, many times slower, and under
    // a clip of several rectangles its general transformed one.
    // Under a caller's clip, only the part of the image within it is handed over: Qt walks every
    // row of what it is given, and a clip cut to where the cord runs keeps a small share of them.
    // The painter's own clip still decides each pixel, so the result is the whole draw's.
    const int k = key.halved ? 2 : 1;
    const QRect at(x + left, y + top, made.width() * k, made.height() * k);
    const QRect kept = clip ? clip->toAlignedRect() & at : at;
    if (kept.isEmpty()) return;
    // Only the transform is changed for a draw the overlay's loops write, and it is set back by
    // hand: a save and restore cost more than the blit of a small image.
    painter.setWorldTransform(base.inverted());
    // Blends and erases are written by the overlay's own loops, which touch only the rows' ink (a
    // halved image's scaled draw by Qt goes a pixel at a time, and its erase through its general
    // span path); only where Qt's draw is matched.
    // Under an open batch the blends are held and applied row by row with the others; any other
    // draw applies them first.
    const QPainter::CompositionMode mode = painter.compositionMode();
    DirectBlit::Batch* batch = DirectBlit::Batch::of(painter);
    const auto target = mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_DestinationOut
                            ? (batch ? batch->target() : DirectBlit::targetOf(painter))
                            : std::nullopt;
    bool done = false;
    if (target && mode == QPainter::CompositionMode_SourceOver) {
        if (batch && key.halved)
            batch->blendDoubled(*target, at.topLeft(), made, painter.opacity());
        else if (batch)
            batch->blend(*target, at.topLeft(), made, painter.opacity());
        else if (key.halved)
            DirectBlit::blendDoubled(*target, at.topLeft(), made, painter.opacity());
        else
            DirectBlit::blend(*target, at.topLeft(), made, painter.opacity());
        done = true;
    } else if (target && !key.halved) {
        if (batch) batch->flush();
        done = DirectBlit::erase(*target, at.topLeft(), made, painter.opacity());
    }
    if (!done) {
        if (batch) batch->flush();
        const QImage whole = made.unpacked();
        painter.save();
        // Pixel for pixel, or each pixel doubled, a filter has nothing to do; without its hint Qt
        // blends a whole image at once rather than span by span, to the same pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (key.halved)
            painter.drawImage(QRectF(at), whole);
        else if (kept == at)
            painter.drawImage(at.topLeft(), whole);
        else
            painter.drawImage(kept.topLeft(), whole, kept.translated(-at.topLeft()));
        painter.restore();
    }
    painter.setWorldTransform(world);
}

DeviceImageCache::SourceInk DeviceImageCache::inkOf(const QImage& image) {
    {
        std::lock_guard guard(lock_);
        for (auto it = inks_.begin(); it != inks_.end(); ++it) {
            if (it->first.cacheKey() != image.cacheKey()) continue;
            inks_.splice(inks_.begin(), inks_, it);
            return it->second;
        }
    }
    const SourceInk ink{inkBoundsOf(image), TurnedRaster::InkHull::of(image)};
    std::lock_guard guard(lock_);
    inks_.emplace_front(image, ink);
    if (inks_.size() > kInkLimit) inks_.pop_back();
    return ink;
}

void DeviceImageCache::trim(std::size_t limit) {
    std::lock_guard guard(lock_);
    trimLocked(limit, 0);
    // The next swing's first passes are drawn directly again: the images of its turns are gone.
    for (auto& [source, motion] : lastTurns_) {
        motion.passes.fill(0);
        motion.degree = -1;
    }
    // Each ink bound holds its image too: only those of the images still kept stay.
    std::unordered_set<std::int64_t> kept;
    for (const Entry& entry : entries_) kept.insert(entry.key.source);
    inks_.remove_if([&](const auto& ink) { return !kept.contains(ink.first.cacheKey()); });
}

void DeviceImageCache::trimLocked(std::size_t limit, std::size_t keep) {
    while (bytes_ > limit && entries_.size() > keep) {
        const auto last = std::prev(entries_.end());
        bytes_ -= static_cast<std::size_t>(last->made.sizeInBytes());
        const auto same = byKey_.find(last->key);
        std::erase_if(same->second, [&](const Turn& turn) { return turn.entry == last; });
        if (same->second.empty()) byKey_.erase(same);
        entries_.pop_back();
    }
}

void DeviceImageCache::setClock(Clock clock) {
    std::lock_guard guard(lock_);
    clock_ = std::move(clock);
}

std::size_t DeviceImageCache::bytes() const {
    std::lock_guard guard(lock_);
    return bytes_;
}

std::size_t DeviceImageCache::count() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

std::uint64_t DeviceImageCache::hits() const {
    std::lock_guard guard(lock_);
    return hits_;
}

std::uint64_t DeviceImageCache::misses() const {
    std::lock_guard guard(lock_);
    return misses_;
}

void DeviceImageCache::clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
    byKey_.clear();
    inks_.clear();
    lastTurns_.clear();
    bytes_ = 0;
}

} // namespace tovrel
