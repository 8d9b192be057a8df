#include "Views/Overlay/RopeStyleRenderer.h"

#include "DrawingTestSupport.h"
#include "Views/Overlay/RopeSurface.h"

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
