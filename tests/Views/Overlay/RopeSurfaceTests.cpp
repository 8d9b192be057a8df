/*
 * Checks how a chain's picture becomes a repeating strip with an optional end link, and how cords
 * and end links are drawn from it. A picture is loaded or made into a tile, a cache keeps each
 * style's result, and drawing scales the tile from its measured rope width to the width asked for.
 * Some tests use small made-up pictures with exact numbers; those on the shipped chains check
 * proportions or work out their sample points from the tile, so the artwork can change within
 * those limits.
 */
#include "Views/Overlay/RopeSurface.h"

#include "DrawingTestSupport.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// A white bar 4 pixels wide down the middle of a clear picture: at width 10 it fills columns 3 to
// 6, so the measured rope width must be 4 and not 10.
QImage opaqueBar(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.fillRect(QRect(width / 2 - 2, 0, 4, height), Qt::white);
    return picture;
}

} // namespace

TEST(RopeSurfaceTest, ShippedChainStripsHaveAnEndLink) {
    for (const RopeStyle style : {RopeStyle::goldChain, RopeStyle::silverChain}) {
        const std::optional<RopeSurface::Tile> tile = RopeSurface::load(style, TOVREL_BUILD_RESOURCES_DIR);
        ASSERT_TRUE(tile) << rawValue(style);
        EXPECT_GT(tile->ropeWidth, 1);
        EXPECT_GE(tile->strip.height(), 4096);
        ASSERT_TRUE(tile->link) << rawValue(style);
        const RopeSurface::EndLink& link = *tile->link;
        // Rows count downwards, so the eye must lie strictly inside the link. Drawing puts the eye
        // on the rope's end, with part of the link above it and part below.
        EXPECT_LT(link.linkTop, link.eyeRow);
        EXPECT_LT(link.eyeRow, link.linkBottom);
        // One joining link long: less than a repeat and a half, more than a third of one.
        EXPECT_LT(link.linkBottom - link.linkTop, 1.5 * tile->height);
        EXPECT_GT(link.linkBottom - link.linkTop, tile->height / 3);
        EXPECT_GT(link.halfWidth, 0.5);
        EXPECT_LT(link.halfWidth, tile->ropeWidth / 2);
    }
}

// Both ways to have no picture end in an empty optional: nothing to read in the folder, and a
// picture without any ink from which to measure a rope.
TEST(RopeSurfaceTest, MissingOrEmptyPicturesGiveNoTile) {
    TemporaryFolder folder;
    EXPECT_FALSE(RopeSurface::load(RopeStyle::thread, folder.path()));
    QImage empty(20, 40, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_FALSE(RopeSurface::make(empty, false));
}

TEST(RopeSurfaceTest, StripRepeatsThePictureToAtLeast4096Rows) {
    const std::optional<RopeSurface::Tile> short_ = RopeSurface::make(opaqueBar(10, 100), false);
    ASSERT_TRUE(short_);
    // Only whole repeats are stacked, so the pattern is not cut at the strip's end: 41 × 100 =
    // 4100 is the first multiple to reach 4096. The 4096-row picture below is enough by itself.
    EXPECT_EQ(short_->strip.height(), 4100);
    EXPECT_EQ(short_->height, 100);
    EXPECT_EQ(short_->width, 10);
    EXPECT_DOUBLE_EQ(short_->ropeWidth, 4);
    EXPECT_FALSE(short_->link);
    const std::optional<RopeSurface::Tile> tall = RopeSurface::make(opaqueBar(10, 4096), true);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->strip.height(), 4096);
    EXPECT_FALSE(tall->link); // a plain bar has no face-on links
}

TEST(RopeSurfaceTest, CacheRemembersMisses) {
    int loads = 0;
    // The loader counts its calls and finds nothing for thread. Five lookups of two styles may
    // therefore load only twice: a miss is kept like a hit, and a found tile stays at the same
    // address.
    RopeSurface::TileCache cache([&](RopeStyle style) -> std::optional<RopeSurface::Tile> {
        ++loads;
        if (style == RopeStyle::thread) return std::nullopt;
        return RopeSurface::make(opaqueBar(10, 100), false);
    });
    EXPECT_EQ(cache.tile(RopeStyle::thread), nullptr);
    EXPECT_EQ(cache.tile(RopeStyle::thread), nullptr);
    EXPECT_NE(cache.tile(RopeStyle::leather), nullptr);
    EXPECT_EQ(cache.tile(RopeStyle::leather), cache.tile(RopeStyle::leather));
    EXPECT_EQ(loads, 2);
}

TEST(RopeSurfaceTest, StretchesTakeEndPointsOfEveryElement) {
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, 10);
    // Only the curve's end (0, 20) is kept; its two control points are not on the rope's line and
    // must not appear in the result. The same holds for the quadratic curve below.
    path.cubicTo(5, 12, 5, 18, 0, 20);
    path.moveTo(3, 3); // a lone point is no stretch
    path.moveTo(0, 30);
    path.quadTo(4, 35, 0, 40);
    const std::vector<std::vector<Point>> out = RopeSurface::stretches(path);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (std::vector<Point>{{0, 0}, {0, 10}, {0, 20}}));
    EXPECT_EQ(out[1], (std::vector<Point>{{0, 30}, {0, 40}}));
}

TEST(RopeSurfaceTest, ThinOrInvisibleCordsDrawNothing) {
    Cord cord;
    cord.path = polylinePath({{20, 0}, {20, 100}});
    cord.anchor = {20, 0};
    cord.end = {20, 100};
    // One case is too thin at full opacity, the other wide enough but all but transparent, so each
    // limit is tested by itself.
    for (const auto& [width, opacity] : {std::pair{0.3, 1.0}, std::pair{4.0, 0.001}}) {
        cord.width = width;
        QImage image = blankCanvas(40, 100);
        paint(image, [&](QPainter& p) { RopeSurface::draw(cord, RopeStyle::goldChain, opacity, p); });
        EXPECT_EQ(farthestInk(image, {{20, 0}, {20, 100}}), 0) << width;
        // Ink on the line itself is at distance 0, which the check above cannot tell from no ink
        // at all.
        EXPECT_EQ(alphaAt(image, {20, 50}), 0);
    }
}

// A span draws only its own rows along the link's axis, so the rows behind a charm's bar and
// the rows in front of it can be drawn in two passes.
TEST(RopeSurfaceTest, EndLinkSpanDrawsOnlyItsRows) {
    const RopeSurface::Tile* tile = RopeSurface::tile(RopeStyle::goldChain);
    ASSERT_TRUE(tile && tile->link);
    // Points per strip pixel when the rope is drawn 6 wide, the width passed to drawEndLink below.
    const double k = 6 / tile->ropeWidth;
    const double above = (tile->link->eyeRow - tile->link->linkTop) * k;
    const double below = (tile->link->linkBottom - tile->link->eyeRow) * k;
    // Keeps the sample points clear of the edges: the upper one is a quarter of this length, so
    // more than a point, from the cut at half of it.
    ASSERT_GT(above, 4);
    ASSERT_GT(below, 2);
    struct Case {
        double from, to;
        bool inkAbove, inkBelow; // at 3/4 of the link above the rope end, and just below it
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The first two spans share one cut, halfway up the part above the rope's end, and so divide
    // the link between them. The third is the whole link, and the last runs backwards and must
    // draw nothing.
    for (const Case& c : {Case{-inf, -above / 2, true, false}, Case{-above / 2, inf, false, true},
                          Case{-inf, inf, true, true}, Case{1, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.from) + " .. " + std::to_string(c.to));
        QImage image = blankCanvas(60, 60, 2);
        paint(image, [&](QPainter& p) {
            // An angle of π/2 points down the canvas, so negative span values lie above the rope's
            // end at (30, 30).
            RopeSurface::drawEndLink(RopeStyle::goldChain, {30, 30}, std::numbers::pi / 2, 6, 1, p, {c.from, c.to});
        });
        EXPECT_EQ(alphaAt(image, {30, 30 - 0.75 * above}) > 100, c.inkAbove);
        EXPECT_EQ(alphaAt(image, {30, 30 + 0.5 * below}) > 100, c.inkBelow);
        // Nothing on the far side of the span's ends (a pixel of antialiasing allowed).
        if (std::isfinite(c.to) && c.to < 0) {
            // With more than 4 points above the end, this spot is below the cut yet still above
            // the rope's end, within the link's own rows.
            EXPECT_EQ(alphaAt(image, {30, 30 + c.to + 1.5}), 0);
        }
    }
}

TEST(RopeSurfaceTest, EndLinkHangsFromTheRopeEnd) {
    QImage image = blankCanvas(60, 60, 2);
    paint(image, [&](QPainter& p) {
        // Without a span the whole link is drawn.
        RopeSurface::drawEndLink(RopeStyle::goldChain, {30, 30}, std::numbers::pi / 2, 6, 1, p);
    });
    const RopeSurface::Tile* tile = RopeSurface::tile(RopeStyle::goldChain);
    ASSERT_TRUE(tile && tile->link);
    const double k = 6 / tile->ropeWidth;
    // Ink above and below the rope end along the local axis, none beside the link.
    EXPECT_GT(alphaAt(image, {30, 30 - 0.5 * (tile->link->eyeRow - tile->link->linkTop) * k}), 100);
    // The margins here and below step past the link's soft edge, so any ink found means a wrong
    // scale or position.
    EXPECT_EQ(alphaAt(image, {30 + tile->link->halfWidth * k + 1.5, 30}), 0);
    EXPECT_EQ(alphaAt(image, {30, 30 + (tile->link->linkBottom - tile->link->eyeRow) * k + 1}), 0);
}
