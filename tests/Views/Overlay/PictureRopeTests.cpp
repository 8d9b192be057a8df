#include "Views/Overlay/PictureRopeRenderer.h"

#include "DrawingTestSupport.h"
#include "Models/Charms/CircleCharm.h"
#include "Views/Overlay/RopeCanvasView.h"
#include "Utilities/VectorImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;
using namespace tovrel::PictureRopeGeometry;

TEST(PictureRopeGeometryTest, PathDropsNearDuplicatesAndAnswersByArc) {
    const Path path({{0, 0}, {0.005, 0}, {0, 10}, {10, 10}});
    ASSERT_EQ(path.points.size(), 3u);
    EXPECT_DOUBLE_EQ(path.length(), 20);
    EXPECT_EQ(path.point(15), (Point{5, 10}));
    EXPECT_EQ(path.point(-1), (Point{0, 0}));
    EXPECT_NEAR(path.angle(5), 0, 1e-12);                  // straight down shows upright
    EXPECT_NEAR(path.angle(15), -std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(Path(std::vector<Point>{}).point(3), (Point{}));
    EXPECT_EQ(Path({{0, 0}, {0, 1}}).segment(0.7), 0);
}

TEST(PictureRopeGeometryTest, SlicesAreSixRowsWithAShortLastOne) {
    const std::vector<Slice> hundred = slices(100);
    ASSERT_EQ(hundred.size(), 17u);
    EXPECT_EQ(hundred.back().height, 4);
    EXPECT_EQ(hundred.back().firstRasterRow, 192);
    EXPECT_EQ(hundred.back().endRasterRow, 200);
}

TEST(PictureRopeGeometryTest, RobustFitDropsTheOutlier) {
    std::vector<Sample> samples;
    for (int i = 0; i < 11; ++i) samples.push_back({3.0 + 6 * i, i == 5 ? 24.0 : 20.0});
    ASSERT_EQ(samples[5].middle, 33);
    RopeLine first;
    ASSERT_TRUE(first.fit(samples));
    EXPECT_NEAR(first.intercept, 20 + 4.0 / 11, 1e-9);
    const RopeLine robust(samples);
    ASSERT_TRUE(robust.isFitted);
    EXPECT_NEAR(robust.slope, 0, 1e-12);
    EXPECT_NEAR(robust.intercept, 20, 1e-12);
    EXPECT_FALSE(RopeLine({{3, 1}, {3, 2}}).isFitted); // one middle row: no line
    EXPECT_FALSE(RopeLine().centre(4));
}

TEST(PictureRopeGeometryTest, CentroidIgnoresFaintPixels) {
    AlphaRows rows{4, 2, {0, 30, 200, 0, 0, 0, 0, 100}};
    EXPECT_DOUBLE_EQ(*rows.centroid(0, 2), (2.0 * 200 + 3.0 * 100) / 300);
    EXPECT_FALSE(rows.centroid(1, 1));
    EXPECT_FALSE((AlphaRows{2, 1, {10, 20}}.centroid(0, 1)));
}

TEST(PictureRopeGeometryTest, RunAroundTheCentreStopsAtTheFirstClearPixel) {
    //                 0  1  2   3   4  5  6  7   8
    const AlphaRows row{9, 1, {0, 9, 0, 80, 200, 90, 0, 0, 50}};
    struct Case {
        double centre, reach;
        std::optional<std::pair<int, int>> run;
    };
    for (const Case& c : {Case{4.5, 2, std::pair{3, 6}}, Case{6.9, 2, std::pair{3, 6}}, Case{8.2, 2, std::pair{8, 9}},
                          Case{7.1, 0.5, std::nullopt}, Case{1.2, 1, std::pair{1, 2}}}) {
        EXPECT_EQ(row.runAround(0, c.centre, c.reach), c.run) << c.centre;
    }
    EXPECT_FALSE(row.runAround(1, 4.5, 2));
}

TEST(PictureRopeGeometryTest, GapBelowFigureSkipsARopeRisingFromTheBottom) {
    const auto column = [](std::initializer_list<std::pair<int, std::uint8_t>> runs) {
        std::vector<std::uint8_t> out;
        for (const auto& [count, alpha] : runs) out.insert(out.end(), count, alpha);
        return out;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> column;
        int gap;
    };
    const std::vector<Case> cases{
        {"figure on the bottom", column({{10, 0}, {30, 255}}), 0},
        {"figure above a clear strip", column({{10, 0}, {24, 255}, {6, 0}}), 6},
        {"rope stub under a gap", column({{10, 0}, {20, 255}, {6, 0}, {4, 255}}), 10},
        {"faint fringe is no ink", column({{10, 0}, {20, 255}, {3, 40}, {7, 0}}), 10},
        {"nothing but the rope", column({{30, 0}, {10, 255}}), 0},
        {"empty", column({{40, 0}}), 0},
        {"a hole deeper than a third", column({{4, 255}, {30, 0}, {6, 255}}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(gapBelowFigure(c.column), c.gap) << c.what;
}

namespace {

// A picture part whose rope band is the upper half of the fixture's drawn rope.
PicturePart fixturePart() {
    // The 100 × 400 picture sits centred in a 400-wide unit square.
    const double S = 400, off = 150;
    CharmMetrics metrics;
    metrics.knotInset = 1;
    return PicturePart(std::make_shared<CircleCharm>(), std::make_shared<VectorImage>(VectorImage::Source::file(dataPath("overlay/picture-rope.svg"))),
                       {(off + 5) / S, 255 / S, 90 / S, 90 / S},
                       {0, 200 / S, (50 - 24 + off) / S, (50 + 24 + off) / S, 40 / S, 180 / S}, metrics, 45, {100, 400});
}

} // namespace

TEST(PictureRopeRendererTest, StripIsSlicedAndCentredOnTheDrawnRope) {
    const PicturePart part = fixturePart();
    const PictureRopeRenderer::Strip* strip = PictureRopeRenderer::strip(part);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->length, 200);
    EXPECT_EQ(strip->bands.size(), 34u);
    EXPECT_EQ(strip->bands.front().width, 48);
    for (const PictureRopeRenderer::Band& band : strip->bands) EXPECT_NEAR(band.centre, 24, 0.6);
    EXPECT_DOUBLE_EQ(strip->plainLower, 40);
    EXPECT_DOUBLE_EQ(strip->plainUpper, 174);
    EXPECT_EQ(PictureRopeRenderer::strip(part), strip); // kept
}

namespace {

// The two figures of the render fixture: a star, and a moon whose rope band begins at the star's
// lower points. The 120 × 480 picture sits 180 pixels in from the unit square's left.
struct StarAndMoon {
    std::shared_ptr<VectorImage> picture =
        std::make_shared<VectorImage>(VectorImage::Source::file(dataPath("render/picture.svg")));
    static double unit(double pixels) { return pixels / 480; }
    CharmMetrics metrics = [] {
        CharmMetrics m;
        m.knotInset = 1;
        return m;
    }();
    PicturePart star{std::make_shared<CircleCharm>(), picture, Rect{unit(200), unit(150), unit(80), unit(76)},
                     PictureRope{0, unit(150), unit(216), unit(264), unit(2), unit(140)}, metrics, 40, Size{120, 480}};
    PicturePart moon{std::make_shared<CircleCharm>(), picture, Rect{unit(214), unit(298), unit(62), unit(80)},
                     PictureRope{unit(226), unit(298), unit(216), unit(264), unit(230), unit(290)}, metrics, 40,
                     Size{120, 480}};
};

} // namespace

TEST(PictureRopeRendererTest, StripCarriesTheRopeButNotTheFigureBesideIt) {
    const StarAndMoon fixture;
    const PictureRopeRenderer::Strip* strip = PictureRopeRenderer::strip(fixture.moon);
    ASSERT_NE(strip, nullptr);
    // The star's lower points reach into the band's top rows, 24 pixels either side of the rope;
    // the rope with its wrapping bead is 12 pixels wide.
    int stray = 0;
    for (const PictureRopeRenderer::Band& band : strip->bands) {
        for (int y = 0; y < band.image.height(); ++y)
            for (int x = 0; x < band.image.width(); ++x)
                if (qAlpha(band.image.pixel(x, y)) > 0 && std::abs((x + 0.5) / 2 - band.centre) > 10) ++stray;
    }
    EXPECT_EQ(stray, 0);
}

TEST(PictureRopeRendererTest, RopeBelowAFigureRisesToMeetItsInk) {
    const StarAndMoon fixture;
    // One point per picture pixel; the cord starts at the star's box bottom, 17 pixels below the
    // notch between its lower points, and ends at the moon's top.
    const std::vector<Point> line{{60, 226}, {60, 298}};
    const auto drawn = [&](const PicturePart* above) {
        QImage image = blankCanvas(120, 320);
        paint(image, [&](QPainter& p) {
            PictureRopeRenderer::draw(fixture.moon, PictureRopeRenderer::Path(line), 1, 1, p, above);
        });
        return image;
    };
    const QImage led = drawn(&fixture.star), plain = drawn(nullptr);
    for (double y = 211; y < 224; y += 2) {
        EXPECT_GT(maxAlphaNear(led, {60, y}, 0.5), 200) << y;
        EXPECT_EQ(maxAlphaNear(plain, {60, y}, 0.5), 0) << y;
    }
    EXPECT_EQ(maxAlphaNear(led, {60, 198}, 0.5), 0) << "the rope runs on far into the star";
}

TEST(PictureRopeRendererTest, LongPathRepeatsThePlainRopeUpToItsStart) {
    const PicturePart part = fixturePart();
    // 0.5 points per picture pixel: the 200-pixel rope is 100 points; the path is 300 points.
    const std::vector<Point> line{{40, 10}, {70, 310}};
    QImage image = blankCanvas(120, 330);
    paint(image, [&](QPainter& p) { PictureRopeRenderer::draw(part, PictureRopeRenderer::Path(line), 0.5, 1, p); });
    const PictureRopeRenderer::Path path(line);
    for (double s = 2; s < path.length() - 2; s += 10) {
        EXPECT_GT(maxAlphaNear(image, path.point(s), 1.0), 200) << s;
    }
    // The drawn rope is 3 points wide and stays centred on the path.
    EXPECT_LE(farthestInk(image, line), 3);

    QImage none = blankCanvas(120, 330);
    paint(none, [&](QPainter& p) {
        PictureRopeRenderer::draw(part, PictureRopeRenderer::Path({{40, 10}, {40, 10.4}}), 0.5, 1, p);
        PictureRopeRenderer::draw(part, PictureRopeRenderer::Path(line), 0.5, 0.001, p);
    });
    EXPECT_EQ(farthestInk(none, line), 0);
}

namespace {

// A neon rope carrying one slot whose layers are given, back to front.
RopeCanvasView pictureCanvas(std::vector<CharmLayer> layers) {
    RopeCanvasView canvas;
    for (int i = 0; i <= 20; ++i) canvas.snapshot.points.push_back({100, i * 10.0});
    // Radius 22.5 over 45 picture pixels: half a point per pixel, the knot 22.5 above the centre.
    canvas.snapshot.charms = {{{100, 200}, 22.5, std::numbers::pi / 2, 1, 178, 178}};
    canvas.charmSlots = {std::move(layers)};
    canvas.ropeAppearance = appearance(RopeStyle::neon);
    canvas.ropeStyleLayers = {{RopeStyle::neon, 1}};
    return canvas;
}

QColor colourAt(const QImage& image, Point p) { return QColor::fromRgba(image.pixel(int(p.x), int(p.y))); }

} // namespace

TEST(PictureRopeRendererTest, CanvasDrawsTheFrontPicturePartsRopeInPlaceOfTheCord) {
    const auto part = std::make_shared<PicturePart>(fixturePart());
    const auto plain = std::make_shared<CircleCharm>();
    QImage image = blankCanvas(200, 260);
    paint(image, [&](QPainter& p) { pictureCanvas({CharmLayer(part, std::nullopt, 1, 1)}).draw(p, QSizeF(200, 260)); });
    // The picture's brown rope, not the cyan cord, from the anchor down to the figure.
    for (const double y : {20.0, 90.0, 150.0}) {
        const QColor c = colourAt(image, {100, y});
        EXPECT_GT(c.alpha(), 200) << y;
        EXPECT_GT(c.red(), c.blue()) << y;
    }
    // An ordinary charm in front: the cord is drawn and the picture part underneath draws no rope.
    QImage cord = blankCanvas(200, 260);
    paint(cord, [&](QPainter& p) {
        pictureCanvas({CharmLayer(part, std::nullopt, 1, 1), CharmLayer(plain, std::nullopt, 1, 1)})
            .draw(p, QSizeF(200, 260));
    });
    const QColor c = colourAt(cord, {100, 90});
    EXPECT_GT(c.blue(), c.red());
}
