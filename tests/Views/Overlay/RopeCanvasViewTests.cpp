#include "Views/Overlay/RopeCanvasView.h"

#include "DrawingTestSupport.h"
#include "Models/Charms/CircleCharm.h"
#include "Views/Overlay/WebBloomRenderer.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace tovrel;
using namespace tovrel::test;

namespace {

constexpr double kDown = std::numbers::pi / 2;

std::vector<Point> straightRope(Point anchor, double step, int count) {
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) points.push_back({anchor.x, anchor.y + i * step});
    return points;
}

RopeCanvasView canvasWithDisc(double opacity) {
    RopeCanvasView canvas;
    canvas.snapshot.points = straightRope({100, 0}, 10, 21);
    // A low knot, so the cord runs well into the disc before it ends.
    canvas.snapshot.charms = {{{100, 200}, 40, kDown, 0.3, 186, 186}};
    canvas.charmSlots = {{CharmLayer(std::make_shared<CircleCharm>(), std::nullopt, opacity, 1)}};
    return canvas;
}

QImage render(const RopeCanvasView& canvas, double scale = 1, QSize size = {200, 260}) {
    QImage image = blankCanvas(size.width(), size.height(), scale);
    paint(image, [&](QPainter& p) { canvas.draw(p, QSizeF(size)); });
    return image;
}

} // namespace

TEST(RopeCanvasViewTest, FewerThanTwoPointsDrawNothingAtAll) {
    for (const std::size_t count : {0u, 1u}) {
        RopeCanvasView canvas = canvasWithDisc(1);
        canvas.snapshot.points.resize(count);
        canvas.isDropTargeted = true;
        canvas.importSpinnerAngle = 1.0;
        canvas.isAirDropTargeted = true;
        canvas.snapshot.webBloom = WebBloom{{100, 0}, {100, 30}, 0, 60, 1};
        const QImage image = render(canvas);
        EXPECT_EQ(farthestInk(image, {{0, 0}}), 0) << count;
    }
}

TEST(RopeCanvasViewTest, DerivedValuesFollowTheInputs) {
    RopeCanvasView canvas;
    canvas.snapshot.points = straightRope({50, 0}, 10, 5);
    EXPECT_DOUBLE_EQ(canvas.cordWidth(), 1.5); // no charm: the minimum width
    EXPECT_FALSE(canvas.isChained());
    canvas.ropeStyleLayers = {{RopeStyle::goldChain, 0.6}, {RopeStyle::thread, 0.4}};
    EXPECT_FALSE(canvas.isChained()); // only the front style counts
    canvas.ropeStyleLayers = {{RopeStyle::thread, 0.4}, {RopeStyle::silverChain, 0.6}};
    EXPECT_TRUE(canvas.isChained());
    canvas.ropeStyleLayers.clear();
    EXPECT_FALSE(canvas.isChained());
    canvas.ropeStyleLayers = {{RopeStyle::thread, 1}};

    const RopeCanvasView::PathAndStarts route = canvas.ropePathAndStarts();
    EXPECT_EQ(route.starts, std::vector<double>{0});
    EXPECT_EQ(route.path.pointAtPercent(0), QPointF(50, 0));
    EXPECT_EQ(route.path.pointAtPercent(1), QPointF(50, 40));
    const QImage image = render(canvas);
    EXPECT_GT(maxAlphaNear(image, {50, 20}, 0.75), 150);
    EXPECT_EQ(alphaAt(image, {60, 20}), 0);
}

// The cord layer loses the cord behind an opaque charm, and half of it behind one at half opacity.
TEST(RopeCanvasViewTest, CordIsErasedBehindCharmsInProportionToTheirOpacity) {
    const Point behind{100, 172}; // on the cord, inside the disc, above the knot
    const Point above{100, 100};
    const auto cordLayer = [](double opacity) {
        QImage image = blankCanvas(200, 260);
        paint(image, [&](QPainter& p) { canvasWithDisc(opacity).drawRope(p, 260); });
        return image;
    };
    const QImage opaque = cordLayer(1);
    EXPECT_EQ(alphaAt(opaque, behind), 0);
    EXPECT_GT(alphaAt(opaque, above), 150);
    const int unerased = alphaAt(cordLayer(0.0005), behind);
    ASSERT_GT(unerased, 150);
    EXPECT_NEAR(alphaAt(cordLayer(0.5), behind), unerased / 2.0, 12);
}

// The erase acts on the cord layer alone: the web under the cord and what lies under the
// canvas stay as they were.
TEST(RopeCanvasViewTest, WebAndBackdropStayIntactUnderTheErasedCord) {
    RopeCanvasView canvas = canvasWithDisc(1);
    // A wide web whose hub lies inside the charm's disc, so silk runs behind the cord there.
    const WebBloom web{{100, 0}, {100, 175}, 0, 95, 1};
    canvas.snapshot.webBloom = web;

    for (const double scale : {1.0, 2.0}) {
        QImage backdrop = blankCanvas(200, 260, scale);
        backdrop.fill(QColor(20, 120, 40));
        QImage frame = backdrop, expected = backdrop, webAlone = backdrop;
        paint(frame, [&](QPainter& p) { canvas.draw(p, QSizeF(200, 260)); });
        // What the frame must show there: the web on the backdrop, then the charm passes, no cord.
        paint(webAlone, [&](QPainter& p) { WebBloomRenderer::draw(web, p); });
        paint(expected, [&](QPainter& p) {
            WebBloomRenderer::draw(web, p);
            canvas.drawBeads(p);
            canvas.drawGlow(p, 260);
            canvas.drawCharms(p, 260);
            canvas.drawHookConnectors(p, 260);
            canvas.drawKnot(p);
        });
        int silk = 0;
        for (double y = 163; y < 185; y += 0.5) {
            for (double x = 88; x < 112; x += 0.5) {
                const QPoint px(static_cast<int>(x * scale), static_cast<int>(y * scale));
                EXPECT_EQ(frame.pixel(px), expected.pixel(px)) << x << "," << y << " scale " << scale;
                if (webAlone.pixel(px) != backdrop.pixel(px)) ++silk;
            }
        }
        EXPECT_GT(silk, 20); // the web really runs there
    }
}
