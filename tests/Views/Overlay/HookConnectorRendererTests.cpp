/*
 * Checks where a hook's ring and cap are placed, how they turn and what they paint. The layout
 * tests map points of the unit picture through the transforms and compare them with canvas points
 * worked out by hand. The drawing tests paint a layout on a 200 × 200 canvas and read alpha at
 * places where metal or shadow must or must not be. The image tests load the metal pictures by
 * name, one of them from a temporary resource folder.
 */
#include "Views/Overlay/CharmDrawingSupport.h"
#include "Views/Overlay/HookConnectorRenderer.h"

#include <QDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

using namespace test;
namespace HCR = HookConnectorRenderer;

// The worked medium connector: hook eye at 0.07 on the centre line 0.5, body 0.7 × 0.7.
HookConnector mediumConnector(double ringX = 0.46) {
    // The ring is 0.08 wide, so the default x of 0.46 centres it on 0.5, while 0.6 puts its centre
    // at 0.64, beside the centre line. There is no cap.
    return {{ringX, -0.039333, 0.08, 0.133333}, std::nullopt, 0.5, 0.07, 0.145333};
}
const Rect kBody{0.15, 0.15, 0.7, 0.7};

void expectNear(Point a, Point b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}
Point mapped(const QTransform& t, double x, double y) {
    const QPointF p = t.map(QPointF(x, y));
    return {p.x(), p.y()};
}

TEST(HookConnectorRendererTests, EachThreadStyleHasItsMetalAndChainsHaveNone) {
    const std::pair<RopeStyle, std::optional<HCR::Finish>> cases[] = {
        {RopeStyle::thread, HCR::Finish::gold},          {RopeStyle::templeThread, HCR::Finish::gold},
        {RopeStyle::leather, HCR::Finish::brass},        {RopeStyle::spiderThread, HCR::Finish::silver},
        {RopeStyle::silverCord, HCR::Finish::silver},    {RopeStyle::midnightCord, HCR::Finish::gunmetal},
        {RopeStyle::neon, HCR::Finish::neon},            {RopeStyle::goldChain, std::nullopt},
        {RopeStyle::silverChain, std::nullopt},
    };
    for (const auto& [style, metal] : cases) EXPECT_EQ(HCR::finish(style), metal) << rawValue(style);
    EXPECT_EQ(HCR::word(HCR::Finish::gunmetal), "gunmetal");
}

TEST(HookConnectorRendererTests, LayoutNeedsABodyAndARadiusAboveOne) {
    EXPECT_FALSE(HCR::layout(mediumConnector(), Rect{0.5, 0.5, 0, 0}, {0, 0}, 40, 0, false));
    // The limit itself is refused: a radius of exactly 1 gives no layout, 1.01 does.
    EXPECT_FALSE(HCR::layout(mediumConnector(), kBody, {0, 0}, 1, 0, false));
    EXPECT_TRUE(HCR::layout(mediumConnector(), kBody, {0, 0}, 1.01, 0, false));
}

TEST(HookConnectorRendererTests, TransformPlacesThePictureAsTheCharmIsDrawn) {
    const auto layout = HCR::layout(mediumConnector(), kBody, {100, 200}, 35, std::numbers::pi / 2, false);
    ASSERT_TRUE(layout);
    // The body's middle on the centre; its larger side spans the diameter, turned a quarter.
    expectNear(mapped(layout->transform, 0.5, 0.5), {100, 200});
    // The body's side of 0.7 spans 70 points, so one unit is 100 points. The point 0.35 right of
    // the middle is 35 points away, and the quarter turn carries it from right to down, y growing
    // downwards.
    expectNear(mapped(layout->transform, 0.85, 0.5), {100, 235});
}

TEST(HookConnectorRendererTests, ChainedConnectorsAreNotTurnedAndEndAtTheEye) {
    // The ring's centre is at 0.64, which would turn an unchained connector, so the equality below
    // shows that the chained flag prevents it.
    const auto layout = HCR::layout(mediumConnector(0.6), kBody, {100, 100}, 35, 0.2, true);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->hardware(), layout->transform);
    expectNear(layout->ropeEnd(), mapped(layout->transform, 0.5, 0.07));
}

TEST(HookConnectorRendererTests, RingAboveTheCentreIsNotTurned) {
    const auto layout = HCR::layout(mediumConnector(), kBody, {100, 100}, 35, 0, false);
    ASSERT_TRUE(layout);
    const QTransform h = layout->hardware();
    // The three points are not on one line, so two affine transforms that agree on them agree
    // everywhere.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.3}, {0.5, 0.07}})
        expectNear(mapped(h, x, y), mapped(layout->transform, x, y), 1e-9);
    // Without a cap the rope ends a little below the ring's top.
    expectNear(layout->ropeEnd(), mapped(h, 0.5, -0.039333 + 0.133333 * 0.195 * 0.5));
    // With y growing downwards, a quarter turn from the x axis is straight down.
    EXPECT_NEAR(layout->ropeDirection(), std::numbers::pi / 2, 1e-9);
}

TEST(HookConnectorRendererTests, RingBesideTheCentreLineTurnsAboutItsContactTowardsTheCentre) {
    const auto layout = HCR::layout(mediumConnector(0.6), kBody, {100, 100}, 35, 0, false);
    ASSERT_TRUE(layout);
    const Point contact = layout->contact();
    const QTransform h = layout->hardware();
    // 0.64 is the ring's centre and 0.07 the height of the eye. At 100 points a unit the unturned
    // transform puts this point at (114, 57), the pivot that the turn must leave in place.
    expectNear(mapped(h, 0.64, 0.07), contact, 1e-9);
    // The ring's vertical axis through the contact now points at the charm's centre.
    const Point down = mapped(h, 0.64, 0.17) - contact;
    const Point toCentre = Point{100, 100} - contact;
    // A zero cross product only says that the two vectors are parallel; the positive dot product
    // that follows rules out the ring pointing away from the centre.
    EXPECT_NEAR(down.x * toCentre.y - down.y * toCentre.x, 0, 1e-6);
    EXPECT_GT(down.x * toCentre.x + down.y * toCentre.y, 0);
}

TEST(HookConnectorRendererTests, TheTenConnectorImagesAreShippedInTheirProportions) {
    for (const char* metal : {"gold", "brass", "silver", "gunmetal", "neon"}) {
        const auto ring = HCR::image(std::string("ring-") + metal);
        const auto cap = HCR::image(std::string("cap-") + metal);
        // Stops the test before either picture is dereferenced.
        ASSERT_TRUE(ring && cap) << metal;
        // The same proportion as the ring rectangles in these tests, 0.08 by 0.133333 and 0.24 by
        // 0.4, so the picture is not stretched when it fills them.
        EXPECT_NEAR(static_cast<double>(ring->width()) / ring->height(), 0.6, 0.005) << metal;
        EXPECT_NEAR(static_cast<double>(cap->width()) / cap->height(), 0.474, 0.005) << metal;
        // A ring is a loop: its middle is open, its sides are metal.
        EXPECT_EQ(qAlpha(ring->pixel(ring->width() / 2, ring->height() / 2)), 0) << metal;
        int top = 0;
        // Searches the top quarter of the middle column, since the wire may start some rows below
        // the edge of the picture.
        for (int y = 0; y < ring->height() / 4; ++y) top = std::max(top, qAlpha(ring->pixel(ring->width() / 2, y)));
        EXPECT_EQ(top, 255) << metal;
    }
}

// Asks for one name twice, before and after its file exists; a remembered failure would make the
// second request fail.
TEST(HookConnectorRendererTests, AFailedLoadIsTriedAgain) {
    TemporaryFolder folder;
    const char* previous = std::getenv("TOVREL_RESOURCES");
    // Copied because the pointer from getenv may no longer hold the old value once setenv has run.
    const std::string saved = previous ? previous : "";
    setenv("TOVREL_RESOURCES", folder.path().c_str(), 1);
    // The folder is still empty, and no other test here uses this name, so no earlier load can
    // answer for it.
    EXPECT_FALSE(HCR::image("ring-probe"));
    QDir().mkpath(QString::fromStdString((folder.path() / "Connectors").string()));
    QImage probe(6, 10, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::white);
    ASSERT_TRUE(probe.save(QString::fromStdString((folder.path() / "Connectors/ring-probe.png").string())));
    EXPECT_TRUE(HCR::image("ring-probe"));
    // A variable that was unset is removed again rather than left as an empty string, so later
    // tests find the environment as it was.
    if (previous) setenv("TOVREL_RESOURCES", saved.c_str(), 1);
    else unsetenv("TOVREL_RESOURCES");
}

// Ring halves: the back one right of the ring's centre line, the front one left of it.
TEST(HookConnectorRendererTests, BackAndFrontDrawOppositeHalvesOfTheRing) {
    // A ring of 48 × 80 points at (76, 20) on the canvas.
    const HookConnector connector{{0.38, 0.1, 0.24, 0.4}, std::nullopt, 0.5, 0.3, 0};
    // The body is the whole unit square and spans the diameter of 200 points, so (0.38, 0.1) lands
    // on (76, 20). The ring is centred on 0.5 and therefore not turned.
    const auto layout = HCR::layout(connector, Rect{0, 0, 1, 1}, {100, 100}, 100, 0, false);
    ASSERT_TRUE(layout);
    const auto half = [&](bool back) {
        return drawn(200, 200, 1, [&](DrawingContext& c) {
            back ? HCR::drawBack(*layout, HCR::Finish::silver, 1, c.painter)
                 : HCR::drawFront(*layout, HCR::Finish::silver, 1, c.painter);
        });
    };
    const QImage back = half(true), front = half(false);
    // The rings' sides at mid height: x 78 (left wire) and 122 (right wire), y 60.
    EXPECT_GT(alphaAt(back, {121, 60}), 200);
    // Exactly zero, not merely faint: a half that spilled over the centre line would show on the
    // wrong side of the rope.
    EXPECT_EQ(alphaAt(back, {79, 60}), 0);
    EXPECT_GT(alphaAt(front, {79, 60}), 200);
    EXPECT_EQ(alphaAt(front, {121, 60}), 0);
    // At this opacity even solid metal would reach an alpha of only about 0.26 of 255, so the
    // canvas must stay blank.
    EXPECT_TRUE(blank(drawn(200, 200, 1, [&](DrawingContext& c) {
        HCR::drawBack(*layout, HCR::Finish::silver, 0.001, c.painter);
    })));
}

TEST(HookConnectorRendererTests, CapShadowFallsToTheLowerRightAndFadesWithTheRing) {
    // Cap from x 91 to 109 and y 40 to 78 on the canvas, above a ring from y 60 to 140.
    const HookConnector connector{{0.38, 0.3, 0.24, 0.4}, Rect{0.455, 0.2, 0.09, 0.19}, 0.5, 0.3, 0};
    const auto layout = HCR::layout(connector, Rect{0, 0, 1, 1}, {100, 100}, 100, 0, false);
    ASSERT_TRUE(layout);
    const auto at = [&](double opacity) {
        return drawn(200, 200, 1, [&](DrawingContext& c) {
            HCR::drawFront(*layout, HCR::Finish::gold, opacity, c.painter);
        });
    };
    // Adds up the alpha of three columns from x0 over rows 40 to 57. The rows lie beside the cap
    // and stop short of the ring at y 60, so that its wire adds nothing to the sum.
    const auto strip = [](const QImage& image, int x0) {
        int sum = 0;
        for (int y = 40; y < 58; ++y)
            for (int x = x0; x < x0 + 3; ++x) sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    const QImage full = at(1), faded = at(0.5);
    EXPECT_GT(alphaAt(full, {100, 70}), 200); // the cap itself
    // Columns 109 to 111 touch the cap's right edge and 88 to 90 its left, so what they hold is
    // shadow and not cap.
    const int right = strip(full, 109), left = strip(full, 88);
    EXPECT_GT(right, 100);
    EXPECT_EQ(left, 0);
    // Half the opacity must give half the shadow. The 5% margin leaves room for alpha rounded to
    // whole steps: a sum of 400 must fade to between 180 and 220.
    EXPECT_NEAR(strip(faded, 109), right / 2.0, right * 0.05);
}

} // namespace
} // namespace tovrel
