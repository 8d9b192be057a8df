/*
 * Draws charms, glows and beads into small offscreen images and checks single pixels, mostly their
 * alpha, instead of comparing whole pictures. Most tests go through drawn(), which sets up the
 * painter and the overlay context and hands back the finished image; those for erasing and for
 * CharmView make their own painter and end it before they read pixels. Sample points are picked by
 * their distance from the charm's centre, inside the circle or beyond its radius. The glow test
 * also reads counters of the shared GlowCache, which outlive a single test.
 */
#include "Views/Overlay/CharmDrawingSupport.h"
#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/CharmView.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"
#include "Views/Overlay/GlowCache.h"
#include "Views/Overlay/PaintLayer.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

using namespace test;

// A bitmap whose left half is opaque red and whose right half is clear: its orientation shows.
QImage leftHalfImage() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, 32, 64, Qt::red);
    return image;
}

// The ellipse fills the unit square, so on the target it becomes a disc that covers the centre,
// where the tests sample.
CharmArtwork discArtwork() {
    QPainterPath disc;
    disc.addEllipse(0, 0, 1, 1);
    return CharmArtwork(disc, {});
}

TEST(CharmRendererTests, TargetFitsTheFrameIntoTheCircle) {
    struct Case {
        std::optional<Rect> region, frame;
        double radius;
        std::optional<Rect> expected;
    };
    // With neither region nor frame the result is a square of side 96 around (100, 100), which is
    // 0.96 of the diameter of 100. In the third case the frame's side of 1 spans 100 points from
    // 50 to 150, so the region's start at 0.5 lands on 100 and its side of 0.5 measures 50. A
    // frame without size yields no target.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 50, Rect{52, 52, 96, 96}},
        // The region's longer side 0.8 spans the diameter (80 points), centred on the centre.
        {Rect{0.2, 0.1, 0.6, 0.8}, std::nullopt, 40, Rect{70, 60, 60, 80}},
        // A region placed inside a larger frame keeps its place relative to the frame.
        {Rect{0.5, 0.5, 0.5, 0.5}, Rect{0, 0, 1, 1}, 50, Rect{100, 100, 50, 50}},
        {Rect{0.2, 0.2, 0.5, 0.5}, Rect{0.3, 0.3, 0, 0}, 40, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto t = CharmRenderer::target(c.region, c.frame, {100, 100}, c.radius);
        ASSERT_EQ(t.has_value(), c.expected.has_value());
        // Both are empty here, so there is no rectangle to compare.
        if (!t) continue;
        EXPECT_NEAR(t->x, c.expected->x, 1e-9);
        EXPECT_NEAR(t->y, c.expected->y, 1e-9);
        EXPECT_NEAR(t->width, c.expected->width, 1e-9);
        EXPECT_NEAR(t->height, c.expected->height, 1e-9);
    }
}

TEST(CharmRendererTests, RasterPixelsAreWholeMultiplesOf32) {
    const std::pair<double, int> cases[] = {{0.3, 32}, {10, 32}, {32, 32}, {32.01, 64}, {33, 64}, {64, 64}, {95, 96}};
    // Lengths are rounded up, with 32 as the least: exactly 32 stays 32, while 32.01 already takes
    // 64.
    for (const auto& [length, pixels] : cases) EXPECT_EQ(CharmRenderer::rasterPixels(length), pixels) << length;
}

TEST(CharmRendererTests, TooSmallOrTooFaintDrawsNothingAtAll) {
    const CharmArtwork artworks[] = {CharmArtwork(renderFixture("medallion.svg"), Rect{0, 0, 1, 1}),
                                     CharmArtwork(leftHalfImage()), discArtwork()};
    for (const CharmArtwork& artwork : artworks) {
        // Each pair breaks one limit alone: a radius of 0.5 at full opacity, then a radius of 30
        // at an opacity of 0.001.
        for (const auto& [radius, opacity] : {std::pair{0.5, 1.0}, {30.0, 0.001}}) {
            const QImage image = drawn(100, 100, 2, [&](DrawingContext& c) {
                CharmRenderer::draw(artwork, testPalette(), c, {50, 50}, radius, opacity, 0, false);
            });
            EXPECT_TRUE(blank(image)) << radius << " " << opacity;
        }
    }
}

TEST(CharmRendererTests, BitmapIsDrawnWithShadowAndStaysInItsRectangle) {
    const QImage image = drawn(120, 120, 1, [](DrawingContext& c) {
        CharmRenderer::draw(CharmArtwork(leftHalfImage()), testPalette(), c, {60, 60}, 40, 1, 0, false);
    });
    const QRgb inside = image.pixel(35, 60);
    EXPECT_EQ(qAlpha(inside), 255);
    EXPECT_GT(qRed(inside), 200);
    // The clear half shows only the shadow of the red half, never red itself at full strength.
    EXPECT_LT(alphaAt(image, {85, 60}), 40);
    // The shadow falls below the picture.
    EXPECT_GT(alphaAt(image, {35, 104}), 0);
    // Both points are 44 points from the centre's height, so a shadow spread evenly would give
    // them the same alpha; the lower one is stronger because the shadow is moved down.
    EXPECT_GT(alphaAt(image, {35, 104}), alphaAt(image, {35, 16}));
    EXPECT_EQ(alphaAt(image, {35, 2}), 0);
}

TEST(CharmRendererTests, SilhouetteHasBodyRimAndDropShadow) {
    const QImage image = drawn(120, 120, 2, [](DrawingContext& c) {
        CharmRenderer::draw(discArtwork(), testPalette(), c, {60, 60}, 40, 1, 0, false);
    });
    EXPECT_EQ(alphaAt(image, {60, 60}), 255);
    // Again 44 points below and above the centre, just outside the circle of radius 40, so the
    // disc itself adds nothing to either value.
    const int below = alphaAt(image, {60, 104}), above = alphaAt(image, {60, 16});
    EXPECT_GT(below, 0);
    EXPECT_GT(below, above);
    EXPECT_LT(below, 120);
}

TEST(CharmRendererTests, HalfOpacityDrawsTheGroupAtHalfStrength) {
    const CharmArtwork artwork(renderFixture("medallion.svg"), Rect{0, 0, 1, 1});
    const auto at = [&](double opacity) {
        return drawn(100, 100, 1, [&](DrawingContext& c) {
            CharmRenderer::draw(artwork, testPalette(), c, {50, 50}, 40, opacity, 0, false);
        });
    };
    const QImage full = at(1), half = at(0.5);
    // Inside the opaque body the shadow does not show through the half-transparent picture.
    EXPECT_EQ(alphaAt(full, {50, 50}), 255);
    // Half of 255 is about 128. If shadow and body were each drawn at half opacity, the shadow
    // would add to the alpha here and push it above that.
    EXPECT_NEAR(alphaAt(half, {50, 50}), 128, 2);
}

TEST(CharmRendererTests, GlowOfABitmapComesFromTheSharedCacheAndOfAPictureFromItsOwn) {
    const GlowStrength strong = *strength(GlowLevel::strong);
    const CharmArtwork bitmap(leftHalfImage());
    // The cache is shared by the whole process and other tests may have filled it, so the test
    // measures how far the count grows and not its total.
    const int before = GlowCache::shared().builds();
    const QImage glow = drawn(200, 200, 1, [&](DrawingContext& c) {
        CharmRenderer::drawAmbientGlow(bitmap, testPalette(), c, {{100, 100}, 40, 1, 0, true, std::nullopt},
                                       strong);
    });
    EXPECT_EQ(GlowCache::shared().builds(), before + 1);
    EXPECT_GT(alphaAt(glow, {52, 100}), 0); // beyond the picture's left edge

    // Kept in a variable so that its own render count can be read after the drawing.
    const auto picture = renderFixture("medallion.svg");
    const std::size_t cached = GlowCache::shared().count();
    const QImage vectorGlow = drawn(200, 200, 1, [&](DrawingContext& c) {
        CharmRenderer::drawAmbientGlow(CharmArtwork(picture, Rect{0, 0, 1, 1}), testPalette(), c,
                                       {{100, 100}, 40, 1, 0, true, std::nullopt}, strong);
    });
    EXPECT_EQ(GlowCache::shared().count(), cached);
    EXPECT_EQ(GlowCache::shared().builds(), before + 1);
    EXPECT_GE(picture->renderCount(), 1);
    // This point is 44 points above the centre, outside the circle of radius 40, so what shows
    // there is glow.
    EXPECT_GT(alphaAt(vectorGlow, {100, 56}), 0);
    // A glow of radius 2 is not drawn.
    EXPECT_TRUE(blank(drawn(50, 50, 1, [&](DrawingContext& c) {
        CharmRenderer::drawAmbientGlow(bitmap, testPalette(), c, {{25, 25}, 2, 1, 0, true, std::nullopt}, strong);
    })));
}

// The cord's own buffer loses its alpha under a charm in proportion to the charm's opacity.
TEST(CharmRendererTests, EraseClearsTheCordLayerItIsDrawnInto) {
    // Opaque all over, unlike leftHalfImage(), whose edge between red and clear runs through the
    // middle, just where the test samples.
    QImage solid(64, 64, QImage::Format_ARGB32_Premultiplied);
    solid.fill(Qt::blue);
    const CharmArtwork artworks[] = {CharmArtwork(solid), CharmArtwork(renderFixture("medallion.svg"), Rect{0, 0, 1, 1}),
                                     discArtwork()};
    for (const CharmArtwork& artwork : artworks) {
        for (const auto& [opacity, expected] : {std::pair{1.0, 0}, {0.5, 128}}) {
            QImage cord = blankCanvas(120, 120, 2);
            // The cord starts fully opaque, so what is left at the centre is 255 × (1 − opacity):
            // 0 under a solid charm and about 128 under one at 0.5.
            cord.fill(QColor(200, 150, 80));
            QPainter painter(&cord);
            DrawingContext context{painter, false, ArtworkUsage::overlay};
            CharmRenderer::eraseBehind(artwork, {{60, 60}, 40, opacity, 0.3, true, std::nullopt}, context);
            painter.end();
            EXPECT_NEAR(alphaAt(cord, {60, 60}), expected, 3) << opacity;
            EXPECT_EQ(alphaAt(cord, {60, 110}), 255); // outside the charm the cord stays
        }
    }
}

TEST(CharmRendererTests, BeadIsCutFromItsRegionOnlyForValidIndices) {
    // The list holds two bead regions, so 0 and 1 are the valid indices; 2 lies just past the end
    // and -1 before the start, and both must leave the canvas blank.
    const CharmArtwork artwork(renderFixture("beaded.svg"), Rect{0.22, 0.34, 0.56, 0.66},
                               {Rect{0.44, 0.04, 0.12, 0.12}, Rect{0.44, 0.18, 0.12, 0.12}});
    const BeadPlacement bead{{30, 30}, std::numbers::pi / 2, {12, 12}, 0, 10.0};
    const auto draw = [&](int index) {
        return drawn(60, 60, 2, [&](DrawingContext& c) {
            CharmRenderer::drawBead(artwork, index, bead, c, 1, std::nullopt);
        });
    };
    const QImage jade = draw(1);
    // pixel() counts in pixels, not points: at two pixels a point the bead's centre (30, 30) is
    // pixel (60, 60).
    const QRgb centre = jade.pixel(60, 60);
    EXPECT_EQ(qAlpha(centre), 255);
    EXPECT_GT(qGreen(centre), qRed(centre)); // the green bead, not the pearl
    EXPECT_TRUE(blank(draw(2)));
    EXPECT_TRUE(blank(draw(-1)));
}

TEST(CharmRendererTests, PaintLayerCompositesOverlapsOnce) {
    const QImage image = drawn(40, 40, 1, [](DrawingContext& c) {
        PaintLayer::draw(c.painter, QRectF(0, 0, 40, 40), 0.5, [](QPainter& p) {
            p.fillRect(QRectF(0, 0, 30, 30), Qt::black);
            p.fillRect(QRectF(10, 10, 30, 30), Qt::black);
        });
    });
    // Both rectangles cover (20, 20) and just one covers (5, 5), yet the alpha is the same,
    // because the opacity is applied once to the finished layer. Blended one by one at half
    // opacity, the overlap would reach 1 − 0.5 × 0.5 = 0.75, or about 191.
    EXPECT_NEAR(alphaAt(image, {20, 20}), 128, 1);
    EXPECT_NEAR(alphaAt(image, {5, 5}), 128, 1);
}

TEST(CharmRendererTests, CharmViewDrawsTheWholeCharmInItsInsetCircle) {
    const auto c = CharmView::circle(QSizeF(100, 60), 0.84);
    EXPECT_EQ(c.center, (Point{50, 30}));
    // The shorter side sets the size: 60 × 0.84 / 2 = 25.2. The sample at 28 points from the
    // centre below is therefore just outside the circle.
    EXPECT_NEAR(c.radius, 25.2, 1e-12);
    QImage image = blankCanvas(100, 60);
    QPainter painter(&image);
    CharmView::paint(painter, CircleCharm(), QSizeF(100, 60), 0.84, false);
    painter.end();
    EXPECT_EQ(alphaAt(image, {50, 30}), 255);
    EXPECT_LT(alphaAt(image, {50 + 28, 30}), 60); // only the soft shadow beyond the rim
    EXPECT_EQ(alphaAt(image, {3, 30}), 0);
}

// The two-figure picture is five times taller than wide; drawn whole into a grid cell it would
// be a strip a few pixels wide. The view shows its lowest figure filling the circle instead.
TEST(CharmRendererTests, CharmViewShowsAPictureOfSeveralFiguresByItsLowestFigure) {
    // The case needs a charm that hangs by its own cord, so the test stops here if the built-in
    // one does not.
    const auto charm = BuiltInCharms::charm(CharmKind::spiderDuo);
    ASSERT_TRUE(charm && charm->hangsByOwnCord());
    for (const int side : {48, 96}) {
        SCOPED_TRACE(side);
        QImage image = blankCanvas(side, side);
        QPainter painter(&image);
        CharmView::paint(painter, *charm, QSizeF(side, side), 0.78, false);
        painter.end();
        // These start values make a blank image fail: with nothing found, maxX - minX is -1 -
        // side, far below side / 2. Counting pixels above half alpha keeps a faint shadow from
        // widening the figure.
        int minX = side, maxX = -1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        EXPECT_GT(maxX - minX, side / 2) << "the figure does not fill the cell's width";
        EXPECT_GT(qAlpha(image.pixel(side / 2, side / 2)), 200) << "nothing at the centre";
    }
}

} // namespace
} // namespace tovrel
