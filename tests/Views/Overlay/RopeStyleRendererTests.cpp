#include "Views/Overlay/RopeStyleRenderer.h"

#include "DrawingTestSupport.h"
#include "Views/Overlay/RopeSurface.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

Cord cordAlong(const std::vector<Point>& line, double width) {
    Cord cord;
    cord.path = polylinePath(line);
    cord.width = width;
    cord.anchor = line.front();
    cord.end = line.back();
    cord.stretchStarts = {0};
    return cord;
}

} // namespace

TEST(RopeStyleRendererTest, WidthFollowsTheBottomCharm) {
    EXPECT_DOUBLE_EQ(RopeStyleRenderer::width(appearance(RopeStyle::thread), 0), 1.5);
    EXPECT_DOUBLE_EQ(RopeStyleRenderer::width(appearance(RopeStyle::goldChain), 50), 50 * 0.088);
}

// Every style draws its body along the curve and nothing beyond the cord's width plus its glow.
TEST(RopeStyleRendererTest, EachStyleDrawsOnlyAlongItsCurve) {
    const std::vector<Point> line = swingingCord();
    for (const RopeStyle style : allCases<RopeStyle>()) {
        for (const double scale : {1.0, 2.0}) {
            const RopeAppearance& look = appearance(style);
            const double w = RopeStyleRenderer::width(look, 60);
            QImage image = blankCanvas(200, 270, scale);
            paint(image, [&](QPainter& p) {
                RopeStyleRenderer::drawCord(cordAlong(line, w), p, look, {{style, 1}});
            });
            for (std::size_t i = 2; i + 2 < line.size(); i += 4) {
                // A chain is open in its links' middles: look within half the cord's width.
                EXPECT_GT(maxAlphaNear(image, line[i], 0.5 * w), 200) << rawValue(style) << " at " << i << " scale " << scale;
            }
            // Glow reaches 2.5 w from the centre line, the shadow 0.8 w + 1.3 w; the strips stay inside.
            const double reach = (look.glowStrength > 0.001 ? 2.5 : 2.1) * w;
            EXPECT_LE(farthestInk(image, line), reach + 1.0) << rawValue(style) << " scale " << scale;
        }
    }
}

TEST(RopeStyleRendererTest, InvisibleLayersLeaveOnlyGlowAndShadow) {
    const std::vector<Point> line = swingingCord();
    const RopeAppearance& neon = appearance(RopeStyle::neon);
    const Cord cord = cordAlong(line, 4);
    QImage glowOnly = blankCanvas(200, 270);
    paint(glowOnly, [&](QPainter& p) { RopeStyleRenderer::drawCord(cord, p, neon, {{RopeStyle::neon, 0.001}}); });
    QImage full = blankCanvas(200, 270);
    paint(full, [&](QPainter& p) { RopeStyleRenderer::drawCord(cord, p, neon, {{RopeStyle::neon, 1}}); });
    // Three glow strokes: 1 − 0.91 × 0.85 × 0.76 of coverage on the centre line.
    const int glow = alphaAt(glowOnly, line[24]);
    EXPECT_NEAR(glow, 255 * (1 - 0.91 * 0.85 * 0.76), 6);
    EXPECT_GT(alphaAt(full, line[24]), 240);
    // The core line is the light colour: nearly white-cyan on the centre line.
    const QColor core = QColor::fromRgba(full.pixel(static_cast<int>(line[24].x), static_cast<int>(line[24].y)));
    EXPECT_GT(core.red(), 180);
}

TEST(RopeStyleRendererTest, ChainStylesHaveStripsAndTheOthersTheVectorLook) {
    for (const RopeStyle style : allCases<RopeStyle>()) {
        EXPECT_EQ(RopeSurface::tile(style) != nullptr, isChain(style)) << rawValue(style);
    }
}

namespace {

double luminance(const QColor& c) {
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// A straight vertical cord of the style over an opaque sheet, at its width for a 60-point charm.
QImage cordOver(RopeStyle style, QColor sheet) {
    const RopeAppearance& look = appearance(style);
    const double w = RopeStyleRenderer::width(look, 60);
    QImage image(60, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(sheet);
    paint(image, [&](QPainter& p) {
        RopeStyleRenderer::drawCord(cordAlong({{30, 0}, {30, 200}}, w), p, look, {{style, 1}});
    });
    return image;
}

} // namespace

// The darkest cord on the dark sheet the styles are shown on: its outline must show.
TEST(RopeStyleRendererTest, MidnightCordShowsItsEdgeOnADarkDesktop) {
    const QColor sheet(0x2b, 0x2f, 0x3a);
    const QImage image = cordOver(RopeStyle::midnightCord, sheet);
    double brightest = 0;
    for (int y = 40; y < 160; ++y)
        for (int x = 0; x < image.width(); ++x) brightest = std::max(brightest, luminance(image.pixelColor(x, y)));
    EXPECT_GT((brightest + 0.05) / (luminance(sheet) + 0.05), 1.6);
}

// Leather is a flat thong: across it, dark cut edges either side of a lighter face; along it,
// every row alike. A twisted thread repeats its marks along the length.
TEST(RopeStyleRendererTest, LeatherIsFlatWithDarkEdgesAndThreadIsTwisted) {
    const QColor sheet(240, 240, 240);
    // The largest step in brightness from one row to the next down the middle (the body's
    // shading along the length changes far more slowly).
    const auto rowSpread = [](const QImage& image, int x) {
        double step = 0;
        for (int y = 40; y < 160; ++y)
            step = std::max(step, std::abs(luminance(image.pixelColor(x, y + 1)) - luminance(image.pixelColor(x, y))));
        return step;
    };
    const QImage leather = cordOver(RopeStyle::leather, sheet);
    const QImage thread = cordOver(RopeStyle::thread, sheet);
    const double w = RopeStyleRenderer::width(appearance(RopeStyle::leather), 60);
    const int middle = 30, edge = static_cast<int>(std::floor(30 + 0.4 * w));
    EXPECT_LT(luminance(leather.pixelColor(edge, 100)), luminance(leather.pixelColor(middle, 100)));
    EXPECT_LT(luminance(leather.pixelColor(2 * middle - edge - 1, 100)), luminance(leather.pixelColor(middle, 100)));
    EXPECT_LT(rowSpread(leather, middle), 0.002);
    EXPECT_GT(rowSpread(thread, middle), 0.01);
    EXPECT_GT(w, 1.3 * RopeStyleRenderer::width(appearance(RopeStyle::thread), 60));
}
