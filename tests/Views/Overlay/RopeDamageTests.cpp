#include "Views/Overlay/RopeDamage.h"

#include "CharmScenes.h"
#include "DrawingTestSupport.h"
#include "Models/Charms/CircleCharm.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// A plain circle charm (a silhouette, drawn upright) low on a swung thread, with the drop halo.
RopeScene circleWithHalo() {
    RopeScene scene = charmRope(RopeStyle::thread, {160, 280}, {80, 0}, 220, 30);
    scene.canvas.snapshot.charms = placementsOn(scene.canvas.snapshot.points, {20}, {34});
    scene.canvas.charmSlots = {layerOf(std::make_shared<CircleCharm>())};
    scene.canvas.isDropTargeted = true;
    return scene;
}

// The scene moved by (dx, dy) points.
RopeScene moved(RopeScene scene, double dx, double dy) {
    RopeSnapshot& snapshot = scene.canvas.snapshot;
    const Point by{dx, dy};
    for (Point& p : snapshot.points) p = p + by;
    for (CharmPlacement& p : snapshot.charms) p.center = p.center + by;
    for (BeadPlacement& bead : snapshot.beads) bead.position = bead.position + by;
    return scene;
}

struct Case {
    const char* name;
    RopeScene (*scene)();
};

const Case kScenes[] = {
    {"gold chain and bell", chainScene},   {"neon medallion", neonScene},
    {"three on leather", threeCharmScene}, {"one charm", oneCharmScene},
    {"three with beads", threeCharmsScene}, {"hooked bell", hookedScene},
    {"circle with halo", circleWithHalo},
};

// The scene drawn on a canvas with room on every side, so nothing it draws is cut off.
QSizeF roomy(const RopeScene& scene) {
    return {scene.size.width() * 3, scene.size.height() + 120};
}

RopeScene centred(const RopeScene& scene) {
    return moved(scene, scene.size.width(), 0);
}

QImage drawnOn(const RopeCanvasView& canvas, QSizeF size, double scale) {
    QImage image = blankCanvas(static_cast<int>(size.width()), static_cast<int>(size.height()), scale);
    paint(image, [&](QPainter& p) { canvas.draw(p, size); });
    return image;
}

// The device pixels with any ink that lie outside `area` (points).
int inkOutside(const QImage& image, const QRegion& area) {
    const double s = image.devicePixelRatio();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            const QPointF point((x + 0.5) / s, (y + 0.5) / s);
            if (!area.contains(QPoint(static_cast<int>(std::floor(point.x())), static_cast<int>(std::floor(point.y())))))
                ++count;
        }
    }
    return count;
}

double pointsIn(const QRegion& region) {
    double out = 0;
    for (const QRect& r : region) out += static_cast<double>(r.width()) * r.height();
    return out;
}

TEST(RopeDamageTest, BoundsHoldEverythingAFrameDrawsAndLittleElse) {
    for (const Case& c : kScenes) {
        const RopeScene scene = centred(c.scene());
        const QSizeF size = roomy(scene);
        const QRectF bounds = RopeDamage::bounds(scene.canvas, size, 1);
        const QRegion area = RopeDamage::area(scene.canvas, size, 1);
        for (const double scale : {1.0, 2.0}) {
            const QImage image = drawnOn(scene.canvas, size, scale);
            EXPECT_EQ(inkOutside(image, RopeDamage::area(scene.canvas, size, scale)), 0) << c.name << " at " << scale << "x";
        }
        // The rope is a small part of its canvas: the bounds are not simply the whole of it.
        EXPECT_LT(bounds.width() * bounds.height(), 0.6 * size.width() * size.height()) << c.name;
        EXPECT_GT(bounds.width(), 0) << c.name;
        EXPECT_EQ(area.boundingRect(), RopeDamage::region({}, bounds, size).boundingRect()) << c.name;
    }
}

// A swung cord runs across its box on a slant: its pieces leave most of that box alone.
TEST(RopeDamageTest, ASwungCordIsRepaintedInPiecesAlongIt) {
    struct Row {
        const char* name;
        double swing;
        double mostOfBox; // the area's largest share of its box
    };
    const Row rows[] = {{"hanging straight", 0, 1.0}, {"swung a little", 60, 0.7}, {"swung far", 220, 0.45}};
    for (const Row& row : rows) {
        RopeScene scene = styledRope(RopeStyle::thread, row.swing);
        scene.size = {400, 300};
        const QRegion area = RopeDamage::area(scene.canvas, scene.size, 2);
        const QRect box = area.boundingRect();
        EXPECT_LE(pointsIn(area), row.mostOfBox * box.width() * box.height()) << row.name;
        const QImage image = drawnOn(scene.canvas, scene.size, 2);
        EXPECT_EQ(inkOutside(image, area), 0) << row.name;
        // A few rectangles, not one per node: each is a request to the X server.
        EXPECT_LE(area.rectCount(), 24) << row.name;
    }
}

// The points holding ink of `image`.
double inkPoints(const QImage& image) {
    double count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) count += qAlpha(row[x]) > 0;
    }
    return count / (image.devicePixelRatio() * image.devicePixelRatio());
}

// A glowing charm on a short cord, which lies within the charm's ink, turned by `turn` radians.
RopeScene glowingCharm(CharmRef charm, double turn) {
    RopeScene scene = charmRope(RopeStyle::thread, {200, 200}, {100, 40}, 50, 0);
    scene.canvas.snapshot.charms = placementsOn(scene.canvas.snapshot.points, {20}, {40});
    scene.canvas.charmSlots = {layerOf(std::move(charm))};
    scene.canvas.glow = GlowLevel::strong;
    scene.canvas.snapshot.charms.front().angle += turn;
    return scene;
}

// A charm turned on its cord is repainted in bands over its pictures' ink, which leave out the
// corners of the box around it, and still hold all it draws.
TEST(RopeDamageTest, ATurnedCharmIsRepaintedOverItsInkAlone) {
    struct Row {
        const char* name;
        double turn; // radians added to the charm's angle
    };
    const Row rows[] = {{"upright", 0}, {"a little", 0.25}, {"by an eighth", std::numbers::pi / 4}};
    for (const Row& row : rows) {
        const RopeScene scene = glowingCharm(medallion(), row.turn);
        const QSizeF size = scene.size;
        for (const double scale : {1.0, 2.0}) {
            const QRegion area = RopeDamage::area(scene.canvas, size, scale);
            const QImage image = drawnOn(scene.canvas, size, scale);
            // Bands of its box would hold half as much again.
            EXPECT_LE(pointsIn(area), 1.3 * inkPoints(image)) << row.name << " at " << scale << "x";
            EXPECT_EQ(inkOutside(image, area), 0) << row.name << " at " << scale << "x";
        }
    }
}

// A square picture's glow reaches the corners of its box, which a turn carries farthest out; and
// a kept turned image serves a draw turned a little from it, so that draw's ink lands turned by
// that much less. Moved a little at a time, so a corner falls anywhere within its band.
TEST(RopeDamageTest, ATurnedSquaresGlowStaysWithinTheRegionWhereverItsKeptImageLands) {
    const CharmRef tile = std::make_shared<ArtworkCharm>(CharmArtwork(renderFixture("tile.svg"), Rect{0, 0, 1, 1}));
    for (const double scale : {1.0, 2.0}) {
        for (const double turn : {0.0, 0.6, std::numbers::pi / 4}) {
            for (int step = 0; step < 8; ++step) {
                const double down = 0.5 * step;
                // Drawn first at `turn`, then turned on a little: the second is served the first's image.
                drawnOn(moved(glowingCharm(tile, turn), 0, down).canvas, {200, 200}, scale);
                const RopeScene scene = moved(glowingCharm(tile, turn + 0.03), 0, down);
                const QRegion area = RopeDamage::area(scene.canvas, scene.size, scale);
                const QImage image = drawnOn(scene.canvas, scene.size, scale);
                EXPECT_EQ(inkOutside(image, area), 0) << turn << " moved " << down << " at " << scale << "x";
                EXPECT_LE(pointsIn(area), 1.3 * inkPoints(image)) << turn << " at " << scale << "x";
            }
        }
    }
}

// Repainting only the damage region, over the last frame, leaves exactly the new frame; the
// overlay draws a change it asked for under the region's box only.
TEST(RopeDamageTest, RepaintingTheRegionOverTheLastFrameGivesTheNewFrame) {
    for (const Case& c : kScenes) {
        const RopeScene before = centred(c.scene());
        const RopeScene after = moved(before, 37, 9);
        const QSizeF size = roomy(before);
        for (const double scale : {1.0, 2.0}) {
            QImage screen = drawnOn(before.canvas, size, scale);
            RopeDamage damage;
            damage.advance(RopeDamage::area(before.canvas, size, scale), size);
            const QRegion region = damage.advance(RopeDamage::area(after.canvas, size, scale), size);
            paint(screen, [&](QPainter& p) {
                p.setCompositionMode(QPainter::CompositionMode_Source);
                for (const QRect& r : region) p.fillRect(r, Qt::transparent);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                p.setClipRect(region.boundingRect());
                after.canvas.draw(p, size);
            });
            const QImage fresh = drawnOn(after.canvas, size, scale);
            EXPECT_TRUE(screen == fresh) << c.name << " at " << scale << "x";
            EXPECT_LT(region.boundingRect().width(), size.width()) << c.name;
        }
    }
}

TEST(RopeDamageTest, WhatReachesAnywhereDamagesTheWholeCanvas) {
    const QSizeF size(300, 400);
    const QRectF whole(0, 0, 300, 400);
    RopeScene web = webScene();
    EXPECT_EQ(RopeDamage::bounds(web.canvas, size, 1), whole);
    RopeScene airDrop = oneCharmScene();
    airDrop.canvas.isAirDropTargeted = true;
    airDrop.canvas.airDropLabel = "Send to Phone";
    EXPECT_EQ(RopeDamage::bounds(airDrop.canvas, size, 1), whole);
    RopeScene picture = pictureScene();
    EXPECT_EQ(RopeDamage::bounds(picture.canvas, size, 1), whole);
    RopeScene bare = oneCharmScene();
    bare.canvas.snapshot.points.resize(1);
    EXPECT_TRUE(RopeDamage::bounds(bare.canvas, size, 1).isEmpty());
}

TEST(RopeDamageTest, RegionIsBothFramesInWholePointsWithinTheCanvas) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        QRectF last;
        QRectF current;
        QRegion expected;
    };
    const QSizeF size(100.5, 80);
    const Row rows[] = {
        {"rounded outwards", {}, {0.5, 0.5, 10.2, 3.1}, QRegion(0, 0, 11, 4)},
        {"both frames", {10, 10, 5, 5}, {40, 50, 5, 5}, QRegion(10, 10, 5, 5) | QRegion(40, 50, 5, 5)},
        {"cut to the canvas", {}, {-20, 70, 200, 30}, QRegion(0, 70, 101, 10)},
        {"outside", {200, 0, 5, 5}, {}, QRegion()},
        {"not finite", {nan, 0, 5, 5}, {0, 0, inf, 5}, QRegion()},
        {"huge", {-1e300, -1e300, 2e300, 2e300}, {}, QRegion(0, 0, 101, 80)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RopeDamage::region(row.last, row.current, size), row.expected) << row.name;
}

std::vector<QRect> rectsOf(const QRegion& region) {
    return {region.begin(), region.end()};
}

// The same pixels in the same rectangles as Qt's union: the region's rectangles are what Qt clears
// and what it sends the X server one by one.
TEST(RopeDamageTest, UnitedIsTheRegionQtsOwnUnionMakes) {
    struct Row {
        const char* name;
        std::vector<QRect> rects;
    };
    std::vector<Row> rows = {
        {"none", {}},
        {"one", {{3, 4, 5, 6}}},
        {"empty ones left out", {{3, 4, 0, 6}, {1, 1, 4, 4}, {9, 9, 5, -1}}},
        {"apart", {{0, 0, 4, 4}, {10, 20, 4, 4}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}},
        {"one inside another", {{0, 0, 20, 20}, {5, 5, 3, 3}}},
        {"side by side", {{0, 0, 5, 8}, {5, 0, 5, 8}}},
        {"side by side, staggered", {{0, 0, 5, 8}, {5, 3, 5, 8}}},
        {"one above the other", {{2, 0, 5, 4}, {2, 4, 5, 4}}},
        {"the same twice", {{2, 2, 6, 6}, {2, 2, 6, 6}}},
        {"a gap between bands", {{0, 0, 4, 2}, {0, 5, 4, 2}, {8, 0, 2, 7}}},
        {"a cross", {{0, 5, 20, 4}, {8, 0, 4, 20}}},
    };
    // Frames of pieces along a slanted cord and bands across turned charms, many overlapping.
    std::uint32_t seed = 12345;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    for (int n : {5, 21, 40, 150}) {
        for (int k = 0; k < 4; ++k) {
            Row row{"random", {}};
            for (int i = 0; i < n; ++i) row.rects.emplace_back(next(300), next(200), 1 + next(60), 1 + next(60));
            rows.push_back(row);
        }
    }
    for (const Row& row : rows) {
        QRegion expected;
        for (const QRect& r : row.rects) expected |= r;
        const QRegion got = RopeDamage::united(row.rects);
        EXPECT_EQ(got, expected) << row.name << " " << row.rects.size();
        EXPECT_EQ(rectsOf(got), rectsOf(expected)) << row.name << " " << row.rects.size();
        EXPECT_EQ(got.boundingRect(), expected.boundingRect()) << row.name << " " << row.rects.size();
        // The same rectangles again, as a rope at rest gives them frame after frame.
        EXPECT_EQ(rectsOf(RopeDamage::united(row.rects)), rectsOf(expected)) << row.name << ", again";
    }
}

TEST(RopeDamageTest, FirstFrameResizeAndResetRepaintTheWholeCanvas) {
    RopeDamage damage;
    const QSizeF size(200, 100);
    const QRegion whole(0, 0, 200, 100);
    EXPECT_EQ(damage.advance({10, 10, 20, 20}, size), whole);
    EXPECT_EQ(damage.advance({50, 10, 20, 20}, size), QRegion(10, 10, 20, 20) | QRegion(50, 10, 20, 20));
    EXPECT_EQ(damage.advance({50, 10, 20, 20}, size), QRegion(50, 10, 20, 20));
    EXPECT_EQ(damage.advance({50, 10, 20, 20}, QSizeF(300, 100)), QRegion(0, 0, 300, 100));
    damage.reset();
    EXPECT_EQ(damage.advance({50, 10, 20, 20}, QSizeF(300, 100)), QRegion(0, 0, 300, 100));
}

} // namespace
