#include "Views/Overlay/CharmDrawingSupport.h"
#include "Views/Overlay/CharmScenes.h"
#include "Views/Overlay/DirectBlit.h"

#include <gtest/gtest.h>
#include <optional>

namespace tovrel {
namespace {

using namespace test;
constexpr double kDown = std::numbers::pi / 2;

QImage filledImage(QColor colour, int side = 32) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

CharmRef bitmapCharm(QImage image) {
    return std::make_shared<ArtworkCharm>(CharmArtwork(std::move(image)));
}

CharmRef discCharm() {
    QPainterPath disc;
    disc.addEllipse(0, 0, 1, 1);
    return std::make_shared<ArtworkCharm>(CharmArtwork(disc, {}));
}

CharmRef medallionCharm() {
    return std::make_shared<ArtworkCharm>(CharmArtwork(renderFixture("medallion.svg"), Rect{0, 0, 1, 1}));
}

// A hooked bell over the fixture picture; medium weight, so its ring has no cap.
std::shared_ptr<SVGCharm> bellCharm() {
    return hookedCharm("hooked.svg", 3.5);
}

RopeCanvasView canvasWith(CharmRef charm, double cx = 100, double cy = 150, double radius = 40) {
    RopeCanvasView canvas;
    canvas.artworkUsage = ArtworkUsage::overlay;
    canvas.snapshot = hangingSnapshot(cx, cy, radius);
    canvas.charmSlots = {{CharmLayer(std::move(charm), std::nullopt, 1, 1)}};
    return canvas;
}

QImage pass(int width, int height, const std::function<void(QPainter&)>& draw, double scale = 1) {
    return drawn(width, height, scale, [&](DrawingContext& c) { draw(c.painter); });
}

// The cord's own layer loses its alpha under a charm, in proportion to the charm's opacity.
TEST(CanvasCharmPassTests, ErasingClearsTheCordUnderCharmsByTheirOpacity) {
    for (const CharmRef& charm : {medallionCharm(), bitmapCharm(filledImage(Qt::red)), discCharm()}) {
        for (const auto& [opacity, expected] : {std::pair{1.0, 0}, {0.5, 128}}) {
            RopeCanvasView canvas = canvasWith(charm);
            canvas.charmSlots[0][0].opacity = opacity;
            QImage cord = blankCanvas(200, 300, 2);
            cord.fill(QColor(120, 80, 30));
            QPainter painter(&cord);
            canvas.eraseRopeBehindCharms(painter, 300);
            painter.end();
            EXPECT_NEAR(alphaAt(cord, {100, 150}), expected, 3) << opacity;
            EXPECT_EQ(alphaAt(cord, {100, 60}), 255);
        }
    }
    // No placements: nothing is erased.
    RopeCanvasView empty;
    QImage cord = blankCanvas(50, 50);
    cord.fill(Qt::black);
    QPainter painter(&cord);
    empty.eraseRopeBehindCharms(painter, 50);
    painter.end();
    EXPECT_EQ(alphaAt(cord, {25, 25}), 255);
}

// The erase touches only the part of each charm the cord can reach, which must clear what
// erasing every charm whole clears.
TEST(CanvasCharmPassTests, ErasingWhereTheCordReachesClearsWhatErasingWholeCharmsClears) {
    for (const RopeStyle style : {RopeStyle::thread, RopeStyle::neon, RopeStyle::goldChain}) {
        for (const double scale : {1.0, 2.0}) {
            RopeScene scene = threeCharmsScene();
            scene.canvas.ropeAppearance = appearance(style);
            scene.canvas.ropeStyleLayers = {{style, 1}};
            const int width = static_cast<int>(scene.size.width()),
                      height = static_cast<int>(scene.size.height());
            QImage clipped = blankCanvas(width, height, scale), whole = blankCanvas(width, height, scale);
            paint(clipped, [&](QPainter& p) { scene.canvas.drawRope(p, height); });
            paint(whole, [&](QPainter& p) {
                const auto route = scene.canvas.ropePathAndStarts();
                scene.canvas.drawCord(route.path, route.starts, scene.canvas.snapshot.charmCenter(), p);
                scene.canvas.eraseRopeBehindCharms(p, height);
            });
            // Qt rounds a clipped image's edge a level differently here and there; a cord pixel
            // left standing would differ by far more.
            int worst = 0;
            for (int y = 0; y < clipped.height(); ++y) {
                for (int x = 0; x < clipped.width(); ++x)
                    worst =
                        std::max(worst, std::abs(qAlpha(clipped.pixel(x, y)) - qAlpha(whole.pixel(x, y))));
            }
            EXPECT_LE(worst, 8) << rawValue(style) << " at " << scale;
        }
    }
}

// Through the canvas's own cord layer: the cord drawn in its style, then cleared under the charm.
TEST(CanvasCharmPassTests, TheCordLayerIsClearUnderAnOpaqueCharmAndHalfUnderAHalfFadedOne) {
    for (const auto& [opacity, expected] : {std::pair{1.0, 0.0}, {0.5, 0.5}}) {
        RopeCanvasView canvas = canvasWith(bitmapCharm(filledImage(Qt::red)));
        canvas.charmSlots[0][0].opacity = opacity;
        // A thick cord that runs on through the charm: the knot sits low in the charm.
        canvas.ropeAppearance.minimumWidth = 8;
        canvas.snapshot.charms[0].knotInset = 0.1;
        QImage cord = blankCanvas(200, 300, 2);
        QPainter painter(&cord);
        painter.setRenderHint(QPainter::Antialiasing);
        RopeCanvasView bare = canvas;
        bare.charmSlots = {{}};
        QImage plain = blankCanvas(200, 300, 2);
        QPainter plainPainter(&plain);
        plainPainter.setRenderHint(QPainter::Antialiasing);
        bare.drawRope(plainPainter, 300);
        plainPainter.end();
        canvas.drawRope(painter, 300);
        painter.end();
        const Point inside{100, 140}, above{100, 80};
        ASSERT_GT(alphaAt(plain, inside), 200);
        EXPECT_NEAR(alphaAt(cord, inside), expected * alphaAt(plain, inside), 3) << opacity;
        EXPECT_EQ(alphaAt(cord, above), alphaAt(plain, above));
    }
}

TEST(CanvasCharmPassTests, BitmapAndSilhouetteCharmsStayUprightOnATiltedRope) {
    QImage leftHalf = filledImage(Qt::transparent, 64);
    QPainter(&leftHalf).fillRect(0, 0, 32, 64, Qt::red);
    for (const auto& [charm, turns] :
         {std::pair{bitmapCharm(leftHalf), false}, {discCharm(), false}, {medallionCharm(), true}}) {
        const auto at = [&](double angle) {
            RopeCanvasView canvas = canvasWith(charm);
            canvas.snapshot.charms[0].angle = angle;
            return pass(200, 300, [&](QPainter& p) { canvas.drawCharms(p, 300); });
        };
        const QImage upright = at(kDown), tilted = at(kDown + 0.3);
        EXPECT_EQ(upright == tilted, !turns);
    }
    // The bitmap's clear half is still on the right.
    RopeCanvasView canvas = canvasWith(bitmapCharm(leftHalf));
    canvas.snapshot.charms[0].angle = kDown + 0.3;
    const QImage image = pass(200, 300, [&](QPainter& p) { canvas.drawCharms(p, 300); });
    EXPECT_EQ(alphaAt(image, {80, 130}), 255);
    EXPECT_LT(alphaAt(image, {125, 130}), 60);
}

TEST(CanvasCharmPassTests, AStackChangeDrawsBothLayersTheIncomingOnTop) {
    RopeCanvasView canvas = canvasWith(bitmapCharm(filledImage(Qt::red)));
    canvas.charmSlots[0] = {CharmLayer(bitmapCharm(filledImage(Qt::red)), std::nullopt, 0.4, 1),
                            CharmLayer(bitmapCharm(filledImage(Qt::blue)), std::nullopt, 0.6, 1)};
    const QImage image = pass(200, 300, [&](QPainter& p) { canvas.drawCharms(p, 300); });
    const QRgb c = image.pixel(100, 150);
    EXPECT_NEAR(qAlpha(c), 255 * (1 - 0.6 * 0.4), 3);
    EXPECT_GT(qBlue(c), qRed(c));
    EXPECT_GT(qRed(c), 30);
}

TEST(CanvasCharmPassTests, BeadIndicesCountPerOwnerAndSkippedBeadsDrawNothing) {
    const CharmArtwork beaded(renderFixture("beaded.svg"), Rect{0.22, 0.34, 0.56, 0.66},
                              {Rect{0.44, 0.04, 0.12, 0.12}, Rect{0.44, 0.18, 0.12, 0.12}});
    RopeCanvasView canvas = canvasWith(std::make_shared<ArtworkCharm>(beaded));
    const Size bead{14, 14};
    canvas.snapshot.beads = {{{100, 30}, kDown, bead, 0, std::nullopt},
                             {{100, 60}, kDown, bead, 4, std::nullopt}, // no such slot
                             {{100, 90}, kDown, bead, 0, std::nullopt},
                             {{100, 120}, kDown, bead, 0, std::nullopt}}; // beyond the picture's beads
    const QImage image = pass(
        200, 300, [&](QPainter& p) { canvas.drawBeads(p); }, 2);
    const auto at = [&](double y) { return image.pixel(200, static_cast<int>(2 * y)); };
    // First the pearl, then the jade bead: the out-of-range owner does not use up an index.
    EXPECT_EQ(qAlpha(at(30)), 255);
    EXPECT_GT(qRed(at(30)), 150);
    EXPECT_EQ(qAlpha(at(90)), 255);
    EXPECT_GT(qGreen(at(90)), qRed(at(90)) + 40);
    EXPECT_EQ(qAlpha(at(60)), 0);
    EXPECT_EQ(qAlpha(at(120)), 0);
}

TEST(CanvasCharmPassTests, BeadsTakeTheRopeStylesTint) {
    const CharmArtwork beaded(renderFixture("beaded.svg"), Rect{0.22, 0.34, 0.56, 0.66},
                              {Rect{0.44, 0.04, 0.12, 0.12}});
    RopeCanvasView canvas = canvasWith(std::make_shared<ArtworkCharm>(beaded));
    canvas.snapshot.beads = {{{100, 30}, kDown, {14, 14}, 0, std::nullopt}};
    const auto at = [&](RopeStyle style) {
        canvas.ropeStyleLayers = {{style, 1}};
        return pass(200, 300, [&](QPainter& p) { canvas.drawBeads(p); }).pixel(100, 30);
    };
    const QRgb plain = at(RopeStyle::thread), neon = at(RopeStyle::neon);
    EXPECT_NE(plain, neon);
    EXPECT_GT(qBlue(neon), qRed(neon)); // toward the neon palette's cyan
}

TEST(CanvasCharmPassTests, GlowOffDrawsNoGlowAndSoftDrawsAround) {
    RopeCanvasView canvas = canvasWith(medallionCharm());
    canvas.glow = GlowLevel::off;
    EXPECT_TRUE(blank(pass(200, 300, [&](QPainter& p) { canvas.drawGlow(p, 300); })));
    canvas.glow = GlowLevel::soft;
    const QImage soft = pass(200, 300, [&](QPainter& p) { canvas.drawGlow(p, 300); });
    EXPECT_GT(alphaAt(soft, {100, 150 - 42}), 0); // just beyond the charm's edge
    canvas.snapshot.charms[0].radius = 2;
    EXPECT_TRUE(blank(pass(200, 300, [&](QPainter& p) { canvas.drawGlow(p, 300); })));
}

TEST(CanvasCharmPassTests, HookTiltAimsAtTheRingOrUnderAChainAtTheHook) {
    const auto bell = bellCharm();
    const auto connector = bell->connector();
    ASSERT_TRUE(connector);
    RopeCanvasView canvas = canvasWith(bell);
    const CharmLayer layer = canvas.charmSlots[0][0];
    const CharmPlacement placement = canvas.snapshot.charms[0];
    const HookConnector& c = connector->connector;
    const Rect& body = connector->body;
    const double dy = c.eyeTop - body.midY();
    ASSERT_LT(dy, 0);
    const double towardsRing = -std::atan2(c.ring.midX() - body.midX(), -dy);
    const double towardsHook = -std::atan2(c.centreX - body.midX(), -dy);
    EXPECT_NEAR(canvas.hang(0, placement, layer, 300).rotation, towardsRing, 1e-9);
    // While a chain fades out behind another style, the front style decides.
    canvas.ropeStyleLayers = {{RopeStyle::goldChain, 0.5}, {RopeStyle::thread, 0.5}};
    EXPECT_NEAR(canvas.hang(0, placement, layer, 300).rotation, towardsRing, 1e-9);
    canvas.ropeStyleLayers = {{RopeStyle::thread, 0.5}, {RopeStyle::goldChain, 0.5}};
    EXPECT_NEAR(canvas.hang(0, placement, layer, 300).rotation, towardsHook, 1e-9);
    // Plain charms hang at the placement: centre, radius × scale and angle − π/2.
    RopeCanvasView plain = canvasWith(discCharm());
    plain.charmSlots[0][0].scale = 0.5;
    plain.snapshot.charms[0].angle = 2.0;
    const auto h = plain.hang(0, plain.snapshot.charms[0], plain.charmSlots[0][0], 300);
    EXPECT_EQ(h.center, (Point{100, 150}));
    EXPECT_DOUBLE_EQ(h.radius, 20);
    EXPECT_DOUBLE_EQ(h.rotation, 2.0 - kDown);
}

TEST(CanvasCharmPassTests, OwnCordCharmsStretchFromTheirRopePointDownTheCord) {
    const CharmArtwork tall(renderFixture("beaded.svg"), Rect{0.3, 0.2, 0.4, 0.8});
    RopeCanvasView canvas = canvasWith(std::make_shared<ArtworkCharm>(tall, true), 100, 150, 30);
    const CharmLayer layer = canvas.charmSlots[0][0];
    const CharmPlacement p = canvas.snapshot.charms[0];
    EXPECT_TRUE(canvas.hangsByOwnCord(0));
    EXPECT_FALSE(canvas.hangsByOwnCord(-1));
    EXPECT_FALSE(canvas.hangsByOwnCord(1));
    // Slot 0 hangs from arc 0, the anchor (100, 0): reach = max(30 + 150, 0.96 × 400) = 384.
    auto h = canvas.hang(0, p, layer, 400);
    EXPECT_NEAR(h.center.x, 100, 1e-9);
    EXPECT_NEAR(h.center.y, 192, 1e-9);
    EXPECT_NEAR(h.radius, 192, 1e-9);
    EXPECT_NEAR(h.rotation, 0, 1e-9);
    // A canvas height of 0 leaves the radius-plus-distance term.
    h = canvas.hang(0, p, layer, 0);
    EXPECT_NEAR(h.center.y, 90, 1e-9);
    // Within a point of its rope point the plain hang stays.
    CharmPlacement near = p;
    near.center = {100, 0.5};
    h = canvas.hang(0, near, layer, 400);
    EXPECT_EQ(h.center, near.center);
    EXPECT_DOUBLE_EQ(h.radius, 30);
    // Slot 2 hangs from the cord exit of slot 1.
    canvas.snapshot.charms = {p, p, p};
    canvas.snapshot.charms[1].cordExit = 100;
    canvas.charmSlots = {canvas.charmSlots[0], canvas.charmSlots[0], canvas.charmSlots[0]};
    h = canvas.hang(2, p, canvas.charmSlots[2][0], 0);
    EXPECT_NEAR(h.center.y, 100 + (30 + 50) / 2.0, 1e-6);
}

TEST(CanvasCharmPassTests, ChainStylesDrawNoRingBehindTheCharm) {
    const auto bell = bellCharm();
    RopeCanvasView hooked = canvasWith(bell);
    hooked.ropeStyleLayers = {{RopeStyle::goldChain, 1}};
    RopeCanvasView plain = canvasWith(std::make_shared<ArtworkCharm>(bell->hangingArtwork()));
    plain.snapshot.charms[0].angle =
        kDown + (hooked.hang(0, hooked.snapshot.charms[0], hooked.charmSlots[0][0], 300).rotation);
    plain.ropeStyleLayers = hooked.ropeStyleLayers;
    // Under a chain the hook is not tilted either, since the ring sits on the hook's line. Only
    // the end link's rows behind the hook's bar come before the charm.
    const QImage chained = pass(200, 300, [&](QPainter& p) { hooked.drawCharms(p, 300); });
    const auto layout = hooked.hookConnector(0, hooked.snapshot.charms[0], hooked.charmSlots[0][0], 300);
    ASSERT_TRUE(layout);
    const QImage linkThenPlain = pass(200, 300, [&](QPainter& p) {
        hooked.drawEndLink(p, *layout, hooked.charmSlots[0][0], RopeStyle::goldChain, 1, true);
        plain.drawCharms(p, 300);
    });
    EXPECT_EQ(chained, linkThenPlain);
    const QImage without = pass(200, 300, [&](QPainter& p) { plain.drawCharms(p, 300); });
    hooked.ropeStyleLayers = {{RopeStyle::thread, 1}};
    EXPECT_NE(pass(200, 300, [&](QPainter& p) { hooked.drawCharms(p, 300); }), without);
}

// Held in a batch and blended row by row, as the canvas draws them, the glows, the charms and their
// hooks' fronts come out as drawn one after another: a chain's end links, drawn by Qt in front of
// the glow and behind or in front of the charm, keep their place among the blends.
TEST(CanvasCharmPassTests, InABatchTheChainsEndLinksKeepTheirPlaceAmongTheBlends) {
    RopeCanvasView canvas = canvasWith(bellCharm());
    canvas.glow = GlowLevel::soft;
    canvas.ropeAppearance = appearance(RopeStyle::goldChain);
    // A chain alone, and fading out behind a thread, whose ring's halves are blends.
    for (const double chain : {1.0, 0.4}) {
        canvas.ropeStyleLayers = {{RopeStyle::goldChain, chain}};
        if (chain < 1) canvas.ropeStyleLayers.push_back({RopeStyle::thread, 1 - chain});
        const auto layered = [&](bool batched) {
            return pass(
                200, 300,
                [&](QPainter& p) {
                    std::optional<DirectBlit::Batch> batch;
                    if (batched) batch.emplace(p);
                    canvas.drawGlow(p, 300);
                    canvas.drawCharms(p, 300);
                    canvas.drawHookConnectors(p, 300);
                },
                2);
        };
        const QImage inTurn = layered(false);
        EXPECT_EQ(largestChannelDifference(layered(true), inTurn), 0) << "chain at " << chain;
    }
}

TEST(CanvasCharmPassTests, ChainsHangHookedCharmsByTheirLastLinkAtTheEye) {
    RopeCanvasView canvas = canvasWith(bellCharm());
    canvas.ropeAppearance = appearance(RopeStyle::goldChain);
    canvas.ropeStyleLayers = {{RopeStyle::goldChain, 1}};
    const auto layout = canvas.hookConnector(0, canvas.snapshot.charms[0], canvas.charmSlots[0][0], 300);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->chained);
    const Point eye = layout->ropeEnd();
    const QImage link = pass(
        200, 300, [&](QPainter& p) { canvas.drawHookConnectors(p, 300); }, 2);
    EXPECT_GT(maxAlphaNear(link, eye, 3), 150);
    // A cord of 0.3 points or less has no link to draw.
    canvas.ropeAppearance.minimumWidth = 0.3;
    canvas.ropeAppearance.widthScale = 0;
    EXPECT_TRUE(blank(pass(200, 300, [&](QPainter& p) { canvas.drawHookConnectors(p, 300); })));
    // A thread style in front draws the ring's front half and no link.
    canvas.ropeAppearance = appearance(RopeStyle::thread);
    canvas.ropeStyleLayers = {{RopeStyle::goldChain, 0.4}, {RopeStyle::thread, 0.6}};
    const auto ring = canvas.hookConnector(0, canvas.snapshot.charms[0], canvas.charmSlots[0][0], 300);
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->chained);
    EXPECT_FALSE(blank(pass(200, 300, [&](QPainter& p) { canvas.drawHookConnectors(p, 300); })));
}

TEST(CanvasCharmPassTests, KnotIsAFifthOfTheRadiusAndOnlyWithoutAVectorPicture) {
    RopeCanvasView canvas = canvasWith(discCharm(), 100, 100, 30);
    const QImage knot = pass(
        200, 200, [&](QPainter& p) { canvas.drawKnot(p); }, 2);
    // Centre 0.9 × 30 above the charm's: (100, 73); radius 6, line width 2.1.
    EXPECT_GT(alphaAt(knot, {100, 67}), 150);
    EXPECT_GT(alphaAt(knot, {106, 73}), 150);
    EXPECT_EQ(alphaAt(knot, {100, 73}), 0);
    EXPECT_EQ(alphaAt(knot, {100, 63.5}), 0);
    EXPECT_EQ(alphaAt(knot, {100, 81.5}), 0);
    RopeCanvasView vector = canvasWith(medallionCharm(), 100, 100, 30);
    EXPECT_TRUE(blank(pass(200, 200, [&](QPainter& p) { vector.drawKnot(p); })));
    canvas.snapshot.charms[0].radius = 0.9;
    EXPECT_TRUE(blank(pass(200, 200, [&](QPainter& p) { canvas.drawKnot(p); })));
    // Two placements and one list: the second gets no knot; an empty list still gets one.
    canvas.snapshot.charms = {CharmPlacement{{50, 100}, 30, kDown, 0.9, 0, 0},
                              {{150, 100}, 30, kDown, 0.9, 0, 0}};
    canvas.charmSlots = {{}};
    const QImage one = pass(200, 200, [&](QPainter& p) { canvas.drawKnot(p); });
    EXPECT_GT(alphaAt(one, {50, 67}), 100);
    EXPECT_EQ(alphaAt(one, {150, 67}), 0);
}

struct FeedbackCase {
    bool drop, airDrop;
    std::optional<double> spinner;
    bool halo, spinnerDrawn;
};

TEST(CanvasCharmPassTests, ActivityShowsTheSpinnerOrTheHaloButNeverDuringAirDrop) {
    const FeedbackCase cases[] = {
        {true, false, std::nullopt, true, false},   {true, false, 0.0, false, true},
        {false, false, 0.0, false, true},           {true, true, 0.0, false, false},
        {false, false, std::nullopt, false, false},
    };
    for (const FeedbackCase& c : cases) {
        RopeCanvasView canvas = canvasWith(discCharm(), 100, 100, 40);
        canvas.isDropTargeted = c.drop;
        canvas.isAirDropTargeted = c.airDrop;
        canvas.importSpinnerAngle = c.spinner;
        const QImage image = pass(
            200, 200, [&](QPainter& p) { canvas.drawActivity(p); }, 2);
        // The halo fills its circle; the spinner runs from angle 0 (right) clockwise to 252°.
        EXPECT_EQ(alphaAt(image, {100, 100}) > 0, c.halo);
        if (c.halo) continue;
        const int ring = 40 * 1.45;
        EXPECT_EQ(alphaAt(image, {100, 100.0 + ring}) > 100, c.spinnerDrawn); // 90°, on the arc
        EXPECT_EQ(alphaAt(image, {100, 100.0 - ring}), 0);                    // 270°, the gap
    }
    RopeCanvasView tiny = canvasWith(discCharm(), 100, 100, 1);
    tiny.importSpinnerAngle = 0.0;
    EXPECT_TRUE(blank(pass(200, 200, [&](QPainter& p) { tiny.drawActivity(p); })));
}

TEST(CanvasCharmPassTests, AirDropFeedbackSurroundsTheTargetSlot) {
    RopeCanvasView canvas = canvasWith(discCharm());
    canvas.snapshot.charms = {CharmPlacement{{60, 60}, 20, kDown, 0.9, 0, 0},
                              {{60, 160}, 20, kDown, 0.9, 0, 0},
                              {{60, 260}, 20, kDown, 0.9, 0, 0}};
    canvas.isAirDropTargeted = true;
    const auto ringAt = [&](const QImage& image, double cy) { return alphaAt(image, {60 + 29, cy}); };
    QImage image = pass(120, 340, [&](QPainter& p) { canvas.drawAirDropFeedback(p, QSizeF(120, 340)); });
    EXPECT_GT(ringAt(image, 260), 100); // no target slot: the bottom charm
    EXPECT_LT(ringAt(image, 60), 60);
    canvas.airDropTargetSlot = 0;
    image = pass(120, 340, [&](QPainter& p) { canvas.drawAirDropFeedback(p, QSizeF(120, 340)); });
    EXPECT_GT(ringAt(image, 60), 100);
    canvas.airDropTargetSlot = 5;
    EXPECT_TRUE(blank(pass(120, 340, [&](QPainter& p) { canvas.drawAirDropFeedback(p, QSizeF(120, 340)); })));
    canvas.airDropTargetSlot = 1;
    canvas.snapshot.charms[1].radius = 2;
    EXPECT_TRUE(blank(pass(120, 340, [&](QPainter& p) { canvas.drawAirDropFeedback(p, QSizeF(120, 340)); })));
}

TEST(CanvasCharmPassTests, AirDropLabelIsCentredUnderTheRing) {
    RopeCanvasView canvas = canvasWith(discCharm(), 100, 100, 40);
    canvas.isAirDropTargeted = true;
    const auto below = [&] {
        const QImage image =
            pass(200, 220, [&](QPainter& p) { canvas.drawAirDropFeedback(p, QSizeF(200, 220)); });
        int ink = 0, left = 200, right = 0;
        for (int y = 166; y < 184; ++y)
            for (int x = 0; x < 200; ++x)
                if (qAlpha(image.pixel(x, y)) > 120) {
                    ++ink;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::tuple{ink, left, right};
    };
    EXPECT_EQ(std::get<0>(below()), 0);
    canvas.airDropLabel = "Drop to Share";
    const auto [ink, left, right] = below();
    EXPECT_GT(ink, 20);
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
}

} // namespace
} // namespace tovrel
