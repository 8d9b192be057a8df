#include "Views/Overlay/DeviceImageCache.h"

#include "DrawingTestSupport.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <optional>
#include <vector>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// An asymmetric picture: a disc with a bar on its left and a dot up to its right, so that any
// turn, mirror or shift shows.
QImage picture() {
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(28, 20), 26);
    shade.setColorAt(0, QColor(250, 220, 120));
    shade.setColorAt(1, QColor(150, 60, 20));
    p.setBrush(shade);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(32, 26), 18, 18);
    p.setBrush(QColor(20, 40, 200, 200));
    p.drawRect(QRectF(2, 10, 8, 30));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(54, 8), 5, 5);
    return image;
}

struct Pose {
    double degrees;
    QPointF centre; // points
    double opacity;
    QPainter::CompositionMode mode;
    bool antialiased = false;
};

// The picture drawn at a pose into a 120 × 100 point canvas over a grey backdrop, directly or
// through the cache.
QImage drawnAt(const Pose& pose, double scale, bool cached, const QImage& image,
               double tolerance = DeviceImageCache::kPictureTolerance) {
    QImage canvas = blankCanvas(120, 100, scale);
    QPainter p(&canvas);
    p.fillRect(QRectF(0, 0, 120, 100), QColor(90, 90, 90, 160));
    p.setRenderHints(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing, pose.antialiased);
    p.setCompositionMode(pose.mode);
    p.setOpacity(pose.opacity);
    p.translate(pose.centre);
    p.rotate(pose.degrees);
    const QRectF into(-30, -22.5, 60, 45);
    if (cached)
        DeviceImageCache::shared().draw(p, into, image, tolerance);
    else
        p.drawImage(into, image);
    return canvas;
}

// On the grid of whole degrees and half points the cache draws what Qt draws, within rounding
// (the picture is turned onto a clear buffer first, then blended, and Qt filters a span at four
// or eight bits depending on where the span ends).
TEST(DeviceImageCacheTest, OnTheGridItDrawsWhatThePainterDraws) {
    const QImage image = picture();
    const Pose poses[] = {
        {0, {60, 50}, 1, QPainter::CompositionMode_SourceOver},
        {12, {60.5, 49}, 1, QPainter::CompositionMode_SourceOver},
        {-33, {58, 51.5}, 0.6, QPainter::CompositionMode_SourceOver},
        {90, {60, 50}, 1, QPainter::CompositionMode_SourceOver},
        {179, {61, 50}, 1, QPainter::CompositionMode_SourceOver},
        {-150, {60, 50.5}, 0.8, QPainter::CompositionMode_DestinationOut},
    };
    for (const double scale : {1.0, 2.0}) {
        for (const Pose& pose : poses) {
            const int d = largestChannelDifference(drawnAt(pose, scale, true, image), drawnAt(pose, scale, false, image));
            EXPECT_LE(d, 4) << pose.degrees << " degrees at " << scale << "x";
        }
    }
}

// Antialiased draws (the erase masks) keep their smooth edges: an image whose ink reaches its
// border is turned with antialiasing, one with clear edges without it, and both match Qt's
// antialiased draw.
TEST(DeviceImageCacheTest, AntialiasedDrawsKeepTheirEdges) {
    QImage bleed(64, 48, QImage::Format_ARGB32_Premultiplied);
    bleed.fill(QColor(30, 140, 90));
    QImage padded(64, 48, QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    {
        QPainter p(&padded);
        p.drawImage(QRectF(6, 5, 52, 38), picture());
    }
    const auto out = QPainter::CompositionMode_DestinationOut, over = QPainter::CompositionMode_SourceOver;
    const Pose poses[] = {{17, {60, 50}, 1, over, true}, {-41, {60.5, 50}, 0.7, out, true}, {0, {60, 50}, 1, over, true}};
    for (const QImage& image : {bleed, padded, picture()}) {
        DeviceImageCache::shared().clear();
        for (const double scale : {1.0, 2.0}) {
            for (const Pose& pose : poses) {
                const int d = largestChannelDifference(drawnAt(pose, scale, true, image), drawnAt(pose, scale, false, image));
                EXPECT_LE(d, 4) << pose.degrees << " degrees at " << scale << "x, " << image.width();
            }
        }
    }
}

// As the overlay paints: the painter moved to the view's place in its window, under the frame's
// damage region of several rectangles. Inside the region the kept image lands exactly where it
// lands with no region, which is where Qt draws the picture; nothing reaches beyond the region.
TEST(DeviceImageCacheTest, UnderAMovedPainterAndARegionTheImageLandsWhereQtDrawsIt) {
    const QImage image = picture();
    const QRegion region = QRegion(10, 8, 70, 40) | QRegion(40, 30, 60, 50);
    const auto drawn = [&](double scale, bool cached, bool clipped) {
        QImage canvas = blankCanvas(120, 100, scale);
        QPainter p(&canvas);
        p.translate(7, 5);
        if (clipped) p.setClipRegion(region);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(48, 40);
        p.rotate(23);
        const QRectF into(-30, -22.5, 60, 45);
        if (cached)
            DeviceImageCache::shared().draw(p, into, image);
        else
            p.drawImage(into, image);
        p.end();
        return canvas;
    };
    const QRegion reach = region.translated(7, 5);
    for (const double scale : {1.0, 2.0}) {
        DeviceImageCache::shared().clear();
        const QImage whole = drawn(scale, true, false), cut = drawn(scale, true, true);
        EXPECT_EQ(DeviceImageCache::shared().count(), 1u) << "both draws were served by one kept image";
        EXPECT_LE(largestChannelDifference(whole, drawn(scale, false, false)), 4) << scale << "x";
        int wrong = 0;
        for (int y = 0; y < cut.height(); ++y) {
            for (int x = 0; x < cut.width(); ++x) {
                const bool inside = reach.contains(QPoint(static_cast<int>(x / scale), static_cast<int>(y / scale)));
                if (cut.pixel(x, y) != (inside ? whole.pixel(x, y) : 0u)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << scale << "x";
    }
}

// Told the clip the painter keeps a draw within, the cache hands Qt only that part of a kept
// image; the pixels are the whole draw's under the same clip, for clips inside the image, across
// its edges, with fractional sides and beyond it, blending and erasing.
TEST(DeviceImageCacheTest, AKeptImageUnderAStatedClipDrawsWhatTheWholeDrawDoes) {
    const QImage image = picture();
    const auto drawn = [&](double scale, const QRectF& clip, QPainter::CompositionMode mode, bool stated) {
        QImage canvas = blankCanvas(120, 100, scale);
        QPainter p(&canvas);
        p.fillRect(QRectF(0, 0, 120, 100), QColor(90, 90, 90, 160));
        p.setClipRect(clip);
        const QRectF device = p.deviceTransform().mapRect(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(mode);
        p.translate(60, 50);
        p.rotate(12);
        DeviceImageCache::shared().draw(p, QRectF(-30, -22.5, 60, 45), image, DeviceImageCache::kPictureTolerance,
                                        stated ? std::optional<QRectF>(device) : std::nullopt);
        p.end();
        return canvas;
    };
    const QRectF clips[] = {
        {50, 30, 12, 40},        // a cord's width down the middle
        {20.3, 40.6, 30.5, 9.2}, // fractional sides, across the left edge
        {70, 5, 60, 30},         // across the top right corner and beyond the canvas
        {0, 0, 10, 10},          // beyond the image
    };
    for (const double scale : {1.0, 2.0}) {
        for (const auto mode : {QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_DestinationOut}) {
            DeviceImageCache::shared().clear();
            for (const QRectF& clip : clips) {
                const QImage whole = drawn(scale, clip, mode, false);
                EXPECT_EQ(largestChannelDifference(drawn(scale, clip, mode, true), whole), 0)
                    << scale << "x, mode " << mode << ", clip " << clip.x() << "," << clip.y();
            }
            EXPECT_EQ(DeviceImageCache::shared().count(), 1u) << "every draw was served by the one kept image";
        }
    }
}

// A kept turn serves every draw within a degree of it; beyond, a new image is made at the asked
// turn (to a quarter degree). Positions are rounded to half a point.
TEST(DeviceImageCacheTest, KeptTurnsServeNearbyTurnsAndPositionsAreRounded) {
    DeviceImageCache::shared().clear();
    const QImage image = picture();
    const auto over = QPainter::CompositionMode_SourceOver;
    struct Row {
        Pose asked;
        Pose drawnAs;   // what the painter would have drawn for it
        Pose notDrawn;  // the asked pose, drawn by the painter: unlike when served by a kept turn
    };
    // In order: each row finds what the rows before it kept.
    const Row rows[] = {
        {{20, {60, 50}, 1, over}, {20, {60, 50}, 1, over}, {21, {60, 50}, 1, over}},
        {{20.8, {60, 50}, 1, over}, {20, {60, 50}, 1, over}, {20.8, {60, 50}, 1, over}},
        {{19.1, {60, 50}, 1, over}, {20, {60, 50}, 1, over}, {19.1, {60, 50}, 1, over}},
        // Turning fast (2.1 degrees since the last draw): served within half of that.
        {{21.2, {60, 50}, 1, over}, {20, {60, 50}, 1, over}, {21.2, {60, 50}, 1, over}},
        {{-7.6, {60, 50}, 1, over}, {-7.5, {60, 50}, 1, over}, {-8.6, {60, 50}, 1, over}},
        {{15, {60.2, 50}, 1, over}, {15, {60, 50}, 1, over}, {15, {60.5, 50}, 1, over}},
        {{15, {60, 50.4}, 1, over}, {15, {60, 50.5}, 1, over}, {15, {60, 50}, 1, over}},
    };
    for (const Row& row : rows) {
        const QImage cached = drawnAt(row.asked, 2, true, image);
        EXPECT_LE(largestChannelDifference(cached, drawnAt(row.drawnAs, 2, false, image)), 3) << row.asked.degrees;
        EXPECT_GT(largestChannelDifference(cached, drawnAt(row.notDrawn, 2, false, image)), 20) << row.asked.degrees;
    }
}

// While an image turns, a new one is made ahead of the asked turn in the direction it turns, by
// the tolerance less the margin (here 2 - 0.25 degrees), so it serves the draws that follow; a
// first draw, or one after a jump wider than the window served, is made at the asked turn. While
// it turns faster than the window, the tolerance is half its turn since the last draw and the
// margin, so each one made serves two draws.
TEST(DeviceImageCacheTest, TurningDrawsAreMadeAheadOfTheMotion) {
    DeviceImageCache::shared().clear();
    const QImage image = picture();
    const double tolerance = DeviceImageCache::kBlurTolerance;
    struct Row {
        double asked;
        double drawnAs;  // the turn the painter would have drawn it at
        double notDrawn; // a turn the result is unlike
    };
    // In order: each row finds what the rows before it kept and the turn asked last.
    const Row rows[] = {
        {40, 40, 41.75},     // the first draw
        {41.5, 40, 41.5},    // served, ahead
        {42.2, 44, 42.2},    // missed turning up: made 1.75 ahead, rounded to 44
        {45.6, 44, 45.6},    // served by the one made ahead
        {46.3, 48, 46.3},    // and again
        {44.9, 44, 44.9},    // turning back, served behind
        {42.9, 44, 42.9},
        {30, 30, 28.25},     // a jump of 12.9: no direction to lead
        {29.1, 30, 29.1},
        {27.7, 26, 27.7},    // missed turning down: made 1.75 below
        {23.2, 21, 23.2},    // turning 4.5: missed 2.8 off, made 2.25 below
        {18.7, 21, 18.7},    // and served 2.3 off
    };
    const auto over = QPainter::CompositionMode_SourceOver;
    for (const Row& row : rows) {
        const QImage cached = drawnAt({row.asked, {60, 50}, 1, over}, 2, true, image, tolerance);
        EXPECT_LE(largestChannelDifference(cached, drawnAt({row.drawnAs, {60, 50}, 1, over}, 2, false, image)), 3)
            << row.asked;
        EXPECT_GT(largestChannelDifference(cached, drawnAt({row.notDrawn, {60, 50}, 1, over}, 2, false, image)), 20)
            << row.asked;
    }
}

TEST(DeviceImageCacheTest, RepeatedPosesHitAndTheBytesStayBounded) {
    DeviceImageCache& cache = DeviceImageCache::shared();
    cache.clear();
    const QImage image = picture();
    const auto over = QPainter::CompositionMode_SourceOver;
    const std::uint64_t misses = cache.misses(), hits = cache.hits();
    drawnAt({10, {60, 50}, 1, over}, 2, true, image);
    drawnAt({10.2, {60.1, 50.2}, 0.5, over}, 2, true, image); // same step: a hit
    EXPECT_EQ(cache.misses() - misses, 1u);
    EXPECT_EQ(cache.hits() - hits, 1u);
    // A large picture turned through many angles never holds more than the limit.
    QImage large(900, 900, QImage::Format_ARGB32_Premultiplied);
    large.fill(QColor(200, 100, 50));
    for (int degrees = 0; degrees < 40; ++degrees) {
        QImage canvas = blankCanvas(100, 100, 2);
        QPainter p(&canvas);
        p.rotate(degrees);
        cache.draw(p, QRectF(0, 0, 450, 450), large);
    }
    EXPECT_LE(cache.bytes(), DeviceImageCache::kByteLimit);
    EXPECT_GT(cache.count(), 0u);
}

// Trimming drops the images drawn longest ago first: the latest pose still hits, an older one
// is made again.
TEST(DeviceImageCacheTest, TrimmingKeepsTheLatestImages) {
    DeviceImageCache& cache = DeviceImageCache::shared();
    cache.clear();
    const QImage image = picture();
    const auto over = QPainter::CompositionMode_SourceOver;
    for (const double degrees : {0.0, 10.0, 20.0}) drawnAt({degrees, {60, 50}, 1, over}, 2, true, image);
    ASSERT_EQ(cache.count(), 3u);
    const std::size_t one = cache.bytes() / 3;
    cache.trim(cache.bytes() - one / 2); // the oldest one must go
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_LE(cache.bytes(), 2 * one + one / 2);
    const std::uint64_t misses = cache.misses();
    drawnAt({20, {60, 50}, 1, over}, 2, true, image);
    drawnAt({10, {60, 50}, 1, over}, 2, true, image);
    EXPECT_EQ(cache.misses(), misses);
    drawnAt({0, {60, 50}, 1, over}, 2, true, image);
    EXPECT_EQ(cache.misses(), misses + 1);
    cache.trim(0);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
    // Nothing holds a trimmed image's source any more, not even its ink bounds.
    EXPECT_TRUE(image.isDetached());
}

// Under a clip much smaller than the image, as the caller states it, a draw the kept turns cannot
// serve while the image keeps turning is the painter's own, and so is a second draw of the frame
// at the same turn (an erase under another stretch of cord); once the turn holds into the next
// frame, or without such a clip, it is made and kept. The first draw of an image is made at once.
TEST(DeviceImageCacheTest, MissesUnderASmallClipWhileTurningAreDrawnDirectly) {
    DeviceImageCache& cache = DeviceImageCache::shared();
    cache.clear();
    const QImage image = picture();
    const auto draw = [&](double degrees, bool clipped, bool cached) {
        QImage canvas = blankCanvas(120, 100, 2);
        QPainter p(&canvas);
        p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        const QRectF cord(55, 20, 8, 60); // a cord's width across the picture
        if (clipped) p.setClipRect(cord);
        p.translate(60, 50);
        p.rotate(degrees);
        const QRectF into(-30, -22.5, 60, 45);
        if (cached)
            cache.draw(p, into, image, DeviceImageCache::kPictureTolerance,
                       clipped ? std::optional<QRectF>(QTransform::fromScale(2, 2).mapRect(cord)) : std::nullopt);
        else
            p.drawImage(into, image);
        return canvas;
    };
    struct Step {
        double degrees;
        bool clipped;
        std::size_t kept; // images kept after the draw
        bool direct;      // drawn exactly as the painter draws it
        bool nextFrame = true;
    };
    const Step steps[] = {
        {10, true, 1, false}, // the first draw
        {10.5, true, 1, false}, // served by the kept turn
        {14, true, 1, true},  // turning, beyond the kept turn
        {18, true, 1, true},
        {18, true, 1, true, false}, // again in the same frame
        {18, true, 2, false}, // held still into the next frame
        {24, false, 3, false}, // no clip to keep to
    };
    // Frames a sixtieth of a second apart, however long the draws take.
    auto now = std::chrono::steady_clock::now();
    cache.setClock([&now] { return now; });
    struct SteadyAgain {
        ~SteadyAgain() { DeviceImageCache::shared().setClock({}); }
    } steadyAgain;
    for (const Step& step : steps) {
        if (step.nextFrame) now += std::chrono::microseconds(16'667);
        const QImage drawn = draw(step.degrees, step.clipped, true);
        EXPECT_EQ(cache.count(), step.kept) << step.degrees;
        if (step.direct) {
            EXPECT_EQ(largestChannelDifference(drawn, draw(step.degrees, step.clipped, false)), 0) << step.degrees;
        }
    }
}

// A swing passes the same turns again and again: under a small clip, a turning image is drawn
// directly on its first two passes through a degree and made on the third, and kept from then
// on. A trim, as when the rope falls asleep, starts the count again.
TEST(DeviceImageCacheTest, ASwingComingBackToItsTurnsHasThemMade) {
    DeviceImageCache& cache = DeviceImageCache::shared();
    cache.clear();
    const QImage image = picture();
    const auto draw = [&](double degrees, bool cached) {
        QImage canvas = blankCanvas(120, 100, 2);
        QPainter p(&canvas);
        p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        const QRectF cord(55, 20, 8, 60);
        p.setClipRect(cord);
        p.translate(60, 50);
        p.rotate(degrees);
        const QRectF into(-30, -22.5, 60, 45);
        if (cached)
            cache.draw(p, into, image, DeviceImageCache::kPictureTolerance, QTransform::fromScale(2, 2).mapRect(cord));
        else
            p.drawImage(into, image);
        return canvas;
    };
    const auto pass = [&](const std::vector<double>& turns, bool direct) {
        for (const double degrees : turns) {
            const std::size_t kept = cache.count();
            const QImage drawn = draw(degrees, true);
            if (direct) {
                EXPECT_EQ(cache.count(), kept) << degrees;
                EXPECT_EQ(largestChannelDifference(drawn, draw(degrees, false)), 0) << degrees;
            }
        }
    };
    draw(19, true); // the first draw, made as still
    ASSERT_EQ(cache.count(), 1u);
    // Out and back: through 21 degrees twice.
    pass({20.5, 21.5, 22.5, 21.4, 20.3}, true);
    const std::uint64_t misses = cache.misses();
    pass({21.7}, false); // out again: a third time
    EXPECT_EQ(cache.count(), 2u);
    draw(21.9, true); // served by the kept turn
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.misses(), misses + 1);

    // Passed three times before, 21 degrees would be made at once.
    cache.trim(0);
    pass({20.5, 21.5, 22.5, 21.4}, true);
    EXPECT_EQ(cache.count(), 0u);
}

// The mean device position of what was drawn over a backdrop of the given alpha, weighted by
// the alpha it added.
QPointF drawnCentre(const QImage& image, int backdropAlpha) {
    double sx = 0, sy = 0, sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double w = qAlpha(row[x]) - backdropAlpha;
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
            sum += w;
        }
    }
    return sum > 0 ? QPointF(sx / sum, sy / sum) : QPointF();
}

// A halved blur at 2x is kept with about a quarter of the pixels of a whole one and draws the
// same picture, where the whole one lands, each device pixel within the blur's change across a
// pixel, at any turn and opacity; at 1x, or onto a pixmap, it is the whole one.
TEST(DeviceImageCacheTest, AHalvedBlurKeepsAQuarterOfThePixelsForTheSamePicture) {
    // A glow-like blur at about the device's density at 2x: alpha falls from 190 to 0 over 30
    // points, about three levels a device pixel.
    QImage blur(128, 128, QImage::Format_ARGB32_Premultiplied);
    blur.fill(Qt::transparent);
    {
        QPainter p(&blur);
        QRadialGradient soft(QPointF(64, 64), 64);
        soft.setColorAt(0, QColor(255, 190, 60, 190));
        soft.setColorAt(1, QColor(255, 120, 30, 0));
        p.fillRect(blur.rect(), soft);
    }
    DeviceImageCache& cache = DeviceImageCache::shared();
    const auto drawn = [&](double scale, double degrees, double opacity, bool halved) {
        QImage canvas = blankCanvas(120, 100, scale);
        QPainter p(&canvas);
        p.fillRect(QRectF(0, 0, 120, 100), QColor(90, 90, 90, 160));
        p.setOpacity(opacity);
        p.translate(60, 50);
        p.rotate(degrees);
        cache.draw(p, QRectF(-30, -30, 60, 60), blur, DeviceImageCache::kBlurTolerance, std::nullopt, halved);
        return canvas;
    };
    for (const double scale : {1.0, 2.0}) {
        for (const double degrees : {0.0, 17.0, -70.0}) {
            for (const double opacity : {1.0, 0.55}) {
                cache.clear();
                const QImage whole = drawn(scale, degrees, opacity, false);
                const std::size_t wholeBytes = cache.bytes();
                cache.clear();
                const QImage halved = drawn(scale, degrees, opacity, true);
                const int d = largestChannelDifference(halved, whole);
                if (scale == 1) {
                    EXPECT_EQ(d, 0) << degrees;
                    EXPECT_EQ(cache.bytes(), wholeBytes);
                    continue;
                }
                EXPECT_LE(d, 4) << degrees << " degrees, opacity " << opacity;
                EXPECT_LE(cache.bytes() * 10, wholeBytes * 3) << degrees;
                // Not a pixel off: where it lands is where the whole one lands.
                const QPointF shift = drawnCentre(halved, 160) - drawnCentre(whole, 160);
                EXPECT_LE(std::abs(shift.x()) + std::abs(shift.y()), 0.2) << degrees;
            }
        }
    }
    // Onto a pixmap, which only Qt's scaled draw could double, it is kept whole.
    const auto keptOnto = [&](bool halved) {
        cache.clear();
        QPixmap pixmap(240, 200);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.translate(60, 50);
        p.rotate(17);
        cache.draw(p, QRectF(-30, -30, 60, 60), blur, DeviceImageCache::kBlurTolerance, std::nullopt, halved);
        return cache.bytes();
    };
    EXPECT_EQ(keptOnto(true), keptOnto(false));
}

// The bytes the allocator has handed out and not had back, in every thread's heap.
std::size_t heapInUse() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

// A kept turn holds its pixels and little besides: not the painter that made it, whose engine
// alone (about 2.5 KB) outweighs a small picture's pixels, so that a swing's thousand kept turns
// would hold some megabytes of engines.
TEST(DeviceImageCacheTest, AKeptTurnHoldsItsPixelsAndNotThePainterThatMadeIt) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "needs glibc's allocator statistics";
#endif
    DeviceImageCache& cache = DeviceImageCache::shared();
    cache.clear();
    QImage small(12, 12, QImage::Format_ARGB32_Premultiplied);
    small.fill(QColor(200, 120, 40));
    QImage canvas = blankCanvas(40, 40, 1);
    QPainter p(&canvas);
    p.translate(20, 20);
    cache.draw(p, QRectF(-6, -6, 12, 12), small); // the source's ink bounds, found once
    constexpr int kTurns = 70;
    const std::size_t heap = heapInUse(), pixels = cache.bytes();
    for (int i = 1; i <= kTurns; ++i) {
        p.rotate(5); // a jump: made at the asked turn, beyond every turn kept before
        cache.draw(p, QRectF(-6, -6, 12, 12), small);
    }
    ASSERT_EQ(cache.count(), static_cast<std::size_t>(kTurns) + 1);
    const double besidePixels =
        (static_cast<double>(heapInUse() - heap) - static_cast<double>(cache.bytes() - pixels)) / kTurns;
    EXPECT_LT(besidePixels, 1024) << "bytes held by each kept turn beyond its pixels";
    p.end();
    cache.clear();
}

// A shear or a mirror is no turn: such draws go straight to the painter, unrounded.
TEST(DeviceImageCacheTest, ShearedAndMirroredDrawsAreDrawnDirectly) {
    const QImage image = picture();
    for (const QTransform& t : {QTransform(1, 0.3, 0, 1, 10, 10), QTransform(-1, 0, 0, 1, 110, 10)}) {
        const auto draw = [&](bool cached) {
            QImage canvas = blankCanvas(120, 100, 2);
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setTransform(t);
            if (cached)
                DeviceImageCache::shared().draw(p, QRectF(3.3, 7.1, 60, 45), image);
            else
                p.drawImage(QRectF(3.3, 7.1, 60, 45), image);
            return canvas;
        };
        EXPECT_EQ(draw(true), draw(false));
    }
}

// An erase's kept image holds only its alphas, a quarter of the bytes of the same turn kept for a
// blend, and erases exactly what that whole image erases.
TEST(DeviceImageCacheTest, AnErasesKeptImageHoldsItsAlphasAlone) {
    DeviceImageCache& cache = DeviceImageCache::shared();
    cache.clear();
    const QImage image = picture();
    const auto draw = [&](QImage& canvas, QPainter::CompositionMode mode) {
        QPainter p(&canvas);
        p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        p.setCompositionMode(mode);
        p.translate(58, 42);
        p.rotate(20);
        cache.draw(p, QRectF(-30, -22.5, 60, 45), image);
    };
    const auto backdrop = [] {
        QImage canvas = blankCanvas(120, 100, 2);
        QPainter p(&canvas);
        for (int x = 0; x < 120; x += 10) p.fillRect(QRectF(x, 0, 10, 100), QColor(40 + 2 * x, 160, 90, 120 + x));
        return canvas;
    };
    // The blend's kept image, copied onto clear pixels as it is.
    QImage kept = blankCanvas(120, 100, 2);
    draw(kept, QPainter::CompositionMode_SourceOver);
    const std::size_t blendBytes = cache.bytes();
    QImage erased = backdrop();
    draw(erased, QPainter::CompositionMode_DestinationOut);
    const std::size_t eraseBytes = cache.bytes() - blendBytes;
    EXPECT_EQ(cache.count(), 2u);
    // Each keeps its rows' bounds besides its pixels.
    EXPECT_LE(eraseBytes * 3, blendBytes) << "a byte a pixel, where the blend keeps four";
    QImage expected = backdrop();
    {
        QPainter p(&expected);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.drawImage(QPointF(0, 0), kept);
    }
    EXPECT_EQ(largestChannelDifference(erased, expected), 0);
    EXPECT_GT(largestChannelDifference(erased, backdrop()), 0);
}

// A turning erase under a small clip is made under the clip alone and kept nowhere: it erases
// there what the mask drawn whole at its turn erases, and nothing beyond the clip.
TEST(DeviceImageCacheTest, ATurningEraseUnderASmallClipErasesWhatItsWholeMaskErases) {
    DeviceImageCache& cache = DeviceImageCache::shared();
    cache.clear();
    const QImage image = picture();
    const QRectF cord(55, 20, 8, 60);
    const QRectF into(-30, -22.5, 60, 45);
    const auto backdrop = [] {
        QImage canvas = blankCanvas(120, 100, 2);
        QPainter p(&canvas);
        for (int x = 0; x < 120; x += 10)
            p.fillRect(QRectF(x, 0, 10, 100), QColor(40 + 2 * x, 160, 90, 120 + x));
        return canvas;
    };
    const auto erase = [&](double degrees) {
        QImage canvas = backdrop();
        QPainter p(&canvas);
        p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        p.setClipRect(cord);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.translate(60, 50);
        p.rotate(degrees);
        cache.draw(p, into, image, DeviceImageCache::kPictureTolerance,
                   QTransform::fromScale(2, 2).mapRect(cord));
        return canvas;
    };
    auto now = std::chrono::steady_clock::now();
    cache.setClock([&now] { return now; });
    struct SteadyAgain {
        ~SteadyAgain() { DeviceImageCache::shared().setClock({}); }
    } steadyAgain;
    erase(10); // the first draw, made and kept
    now += std::chrono::microseconds(16'667);
    const QImage erased = erase(14.3);
    EXPECT_EQ(cache.count(), 1u) << "the turning erase is kept nowhere";
    // The mask at that turn, made whole by Qt, then erased under the clip.
    QImage mask = blankCanvas(120, 100, 2);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.translate(60, 50);
        p.rotate(14.3);
        p.drawImage(into, image);
    }
    QImage expected = backdrop();
    {
        QPainter p(&expected);
        p.setClipRect(cord);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.drawImage(QPointF(0, 0), mask);
    }
    EXPECT_EQ(largestChannelDifference(erased, expected), 0);
    EXPECT_GT(largestChannelDifference(erased, backdrop()), 0) << "nothing erased";
}

// Blitted by the overlay's loops, a kept turn holds its ink alone: a turned picture's clear
// corners take no memory. Drawn by Qt (onto a pixmap), it is kept whole. Both draw the same.
TEST(DeviceImageCacheTest, AKeptTurnBlittedByTheLoopsHoldsOnlyItsInk) {
    DeviceImageCache& cache = DeviceImageCache::shared();
    const QImage image = picture();
    const auto draw = [&](QPainter& p) {
        p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        p.translate(58, 42);
        p.rotate(35);
        cache.draw(p, QRectF(-32, -24, 64, 48), image);
    };
    cache.clear();
    QImage canvas = blankCanvas(120, 100, 2);
    {
        QPainter p(&canvas);
        draw(p);
    }
    const std::size_t inkOnly = cache.bytes();
    cache.clear();
    QPixmap pixmap(240, 200);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        draw(p);
    }
    const std::size_t whole = cache.bytes();
    ASSERT_EQ(cache.count(), 1u);
    EXPECT_LT(inkOnly * 10, whole * 7) << "the box of a turned disc and bar is over a third clear";
    EXPECT_EQ(largestChannelDifference(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), canvas),
              0);
    cache.clear();
}

// Whether the overlay's own loop writes the draw or Qt does, the painter's transform, opacity,
// mode and hints are the caller's afterwards: what it draws next lands where it asks.
TEST(DeviceImageCacheTest, ADrawLeavesThePainterAsItFoundIt) {
    const QImage image = picture();
    struct Draw {
        const char* what;
        QPainter::CompositionMode mode;
        bool ontoImage;
    };
    const Draw draws[] = {
        {"a blend the loop writes", QPainter::CompositionMode_SourceOver, true},
        {"an erase the loop writes", QPainter::CompositionMode_DestinationOut, true},
        {"a mode left to Qt", QPainter::CompositionMode_Plus, true},
        {"onto a pixmap", QPainter::CompositionMode_SourceOver, false},
    };
    for (const Draw& d : draws) {
        QImage canvas = blankCanvas(120, 100, 2);
        QPixmap pixmap(240, 200);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter p;
        if (d.ontoImage)
            p.begin(&canvas);
        else
            p.begin(&pixmap);
        p.setRenderHints(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(d.mode);
        p.setOpacity(0.8);
        p.translate(50, 40);
        p.rotate(12);
        const QTransform before = p.worldTransform();
        const QPainter::RenderHints hints = p.renderHints();
        DeviceImageCache::shared().draw(p, QRectF(-30, -22.5, 60, 45), image);
        EXPECT_EQ(p.worldTransform(), before) << d.what;
        EXPECT_EQ(p.opacity(), 0.8) << d.what;
        EXPECT_EQ(p.compositionMode(), d.mode) << d.what;
        EXPECT_EQ(p.renderHints(), hints) << d.what;
    }
}

// Under an open batch, the draws the cache leaves to Qt (another mode, a sheared painter), its
// erases and the caller's own draws after a flush come after the blends held before them and
// before those after: the same pixels as without the batch.
TEST(DeviceImageCacheTest, UnderABatchOtherDrawsKeepTheirOrder) {
    const QImage image = picture();
    struct Draw {
        QPointF centre;
        double turn;
        QPainter::CompositionMode mode;
        bool sheared;
        bool halved;
    };
    const Draw draws[] = {
        {{50, 40}, 12, QPainter::CompositionMode_SourceOver, false, true},
        {{60, 45}, -5, QPainter::CompositionMode_Plus, false, false}, // left to Qt
        {{55, 50}, 0, QPainter::CompositionMode_SourceOver, false, false},
        {{58, 42}, 20, QPainter::CompositionMode_DestinationOut, false, false}, // erased by the loop at full opacity
        {{52, 47}, 7, QPainter::CompositionMode_SourceOver, false, true},
        {{50, 50}, 0, QPainter::CompositionMode_SourceOver, true, false}, // drawn directly
        {{62, 44}, 3, QPainter::CompositionMode_SourceOver, false, false},
    };
    const auto paint = [&](bool batched) {
        QImage canvas = blankCanvas(120, 100, 2);
        QPainter p(&canvas);
        p.setRenderHints(QPainter::SmoothPixmapTransform);
        p.setOpacity(0.9);
        std::optional<DirectBlit::Batch> batch;
        if (batched) batch.emplace(p);
        for (const Draw& d : draws) {
            p.save();
            p.setCompositionMode(d.mode);
            if (d.mode == QPainter::CompositionMode_DestinationOut) p.setOpacity(1);
            p.translate(d.centre);
            p.rotate(d.turn);
            if (d.sheared) p.shear(0.3, 0);
            DeviceImageCache::shared().draw(p, QRectF(-30, -22.5, 60, 45), image, DeviceImageCache::kPictureTolerance,
                                            std::nullopt, d.halved);
            p.restore();
        }
        DirectBlit::flush(p);
        p.fillRect(QRectF(40, 30, 30, 20), QColor(0, 0, 255, 120));
        DeviceImageCache::shared().draw(p, QRectF(35, 25, 60, 45), image);
        batch.reset();
        p.end();
        return canvas;
    };
    const QImage inTurn = paint(false);
    EXPECT_EQ(largestChannelDifference(paint(true), inTurn), 0);
}

} // namespace
