#include "Views/Overlay/CharmDrawingSupport.h"

#include <gtest/gtest.h>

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

// The bell's geometry: a ring right of the hook's centre line.
const Rect kBellBody{0.1, 0.24, 0.8, 0.76};
HookConnector bellConnector() { return connectorWith({0.5, -0.06, 0.084, 0.14}, std::nullopt, 0.5, 0.055, 0.1); }

// A built-in charm of a hooked kind over the bell picture.
std::shared_ptr<const SVGCharm> bellCharm() { return hookedSVGCharm("hooked.svg"); }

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
            QImage cord = canvasImage(200, 300, 2);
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
    QImage cord = canvasImage(50, 50);
    cord.fill(Qt::black);
    QPainter painter(&cord);
    empty.eraseRopeBehindCharms(painter, 50);
    painter.end();
    EXPECT_EQ(alphaAt(cord, {25, 25}), 255);
}

TEST(CanvasCharmPassTests, BitmapAndSilhouetteCharmsStayUprightOnATiltedRope) {
    QImage leftHalf = filledImage(Qt::transparent, 64);
    QPainter(&leftHalf).fillRect(0, 0, 32, 64, Qt::red);
    for (const auto& [charm, turns] : {std::pair{bitmapCharm(leftHalf), false}, {discCharm(), false},
                                       {medallionCharm(), true}}) {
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
    const QImage image = pass(200, 300, [&](QPainter& p) { canvas.drawBeads(p); }, 2);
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
    // Eye top 0.055 above the body's middle 0.62; ring middle 0.542, hook centre 0.5, body middle 0.5.
    const double dy = 0.62 - 0.055;
    const double towardsRing = -std::atan2(0.542 - 0.5, dy);
    EXPECT_NEAR(RopeCanvasView::pivoted(0, false, bellConnector(), kBellBody), towardsRing, 1e-9);
    EXPECT_NEAR(RopeCanvasView::pivoted(0, true, bellConnector(), kBellBody), 0, 1e-9);

    // On the canvas only the front style decides, through the charm's own connector.
    const auto bell = bellCharm();
    const auto connector = bell->connector();
    ASSERT_TRUE(connector);
    RopeCanvasView canvas = canvasWith(bell);
    const CharmLayer& layer = canvas.charmSlots[0][0];
    const CharmPlacement& placement = canvas.snapshot.charms[0];
    const double plain = placement.angle - kDown;
    const double ring = RopeCanvasView::pivoted(plain, false, connector->connector, connector->body);
    const double hook = RopeCanvasView::pivoted(plain, true, connector->connector, connector->body);
    EXPECT_NEAR(canvas.hang(0, placement, layer, 300).rotation, ring, 1e-9);
    canvas.ropeStyleLayers = {{RopeStyle::goldChain, 0.5}, {RopeStyle::thread, 0.5}};
    EXPECT_NEAR(canvas.hang(0, placement, layer, 300).rotation, ring, 1e-9);
    canvas.ropeStyleLayers = {{RopeStyle::thread, 0.5}, {RopeStyle::goldChain, 0.5}};
    EXPECT_NEAR(canvas.hang(0, placement, layer, 300).rotation, hook, 1e-9);
    // Plain charms hang at the placement: centre, radius × scale and angle − π/2.
    RopeCanvasView disc = canvasWith(discCharm());
    disc.charmSlots[0][0].scale = 0.5;
    disc.snapshot.charms[0].angle = 2.0;
    const auto h = disc.hang(0, disc.snapshot.charms[0], disc.charmSlots[0][0], 300);
    EXPECT_EQ(h.center, (Point{100, 150}));
    EXPECT_DOUBLE_EQ(h.radius, 20);
    EXPECT_DOUBLE_EQ(h.rotation, 2.0 - kDown);
}

TEST(CanvasCharmPassTests, AnEyeAtOrBelowTheBodyCentreIsNotTilted) {
    const Rect body{0, 0, 1, 1};
    const HookConnector low = connectorWith({0.6, 0.45, 0.08, 0.14}, std::nullopt, 0.5, 0.5, 0.1);
    EXPECT_DOUBLE_EQ(RopeCanvasView::pivoted(0, false, low, body), 0);
    EXPECT_DOUBLE_EQ(RopeCanvasView::pivoted(0.3, true, low, body), 0.3);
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
    plain.ropeStyleLayers = hooked.ropeStyleLayers;
    // The same charm without a hook, hung at the hooked charm's tilt: only the ring could differ.
    const double tilt = hooked.hang(0, hooked.snapshot.charms[0], hooked.charmSlots[0][0], 300).rotation;
    plain.snapshot.charms[0].angle = tilt + kDown;
    const QImage chained = pass(200, 300, [&](QPainter& p) { hooked.drawCharms(p, 300); });
    const QImage without = pass(200, 300, [&](QPainter& p) { plain.drawCharms(p, 300); });
    EXPECT_EQ(chained, without);
    hooked.ropeStyleLayers = {{RopeStyle::thread, 1}};
    EXPECT_NE(pass(200, 300, [&](QPainter& p) { hooked.drawCharms(p, 300); }), without);
}

TEST(CanvasCharmPassTests, KnotIsAFifthOfTheRadiusAndOnlyWithoutAVectorPicture) {
    RopeCanvasView canvas = canvasWith(discCharm(), 100, 100, 30);
    const QImage knot = pass(200, 200, [&](QPainter& p) { canvas.drawKnot(p); }, 2);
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
    canvas.snapshot.charms = {CharmPlacement{{50, 100}, 30, kDown, 0.9, 0, 0}, {{150, 100}, 30, kDown, 0.9, 0, 0}};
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
        {true, false, std::nullopt, true, false},
        {true, false, 0.0, false, true},
        {false, false, 0.0, false, true},
        {true, true, 0.0, false, false},
        {false, false, std::nullopt, false, false},
    };
    for (const FeedbackCase& c : cases) {
        RopeCanvasView canvas = canvasWith(discCharm(), 100, 100, 40);
        canvas.isDropTargeted = c.drop;
        canvas.isAirDropTargeted = c.airDrop;
        canvas.importSpinnerAngle = c.spinner;
        const QImage image = pass(200, 200, [&](QPainter& p) { canvas.drawActivity(p); }, 2);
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
    canvas.snapshot.charms = {CharmPlacement{{60, 60}, 20, kDown, 0.9, 0, 0}, {{60, 160}, 20, kDown, 0.9, 0, 0},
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
        const QImage image = pass(200, 220, [&](QPainter& p) { canvas.drawAirDropFeedback(p, QSizeF(200, 220)); });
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
    canvas.airDropLabel = "Drop to AirDrop";
    const auto [ink, left, right] = below();
    EXPECT_GT(ink, 20);
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
}

} // namespace
} // namespace tovrel
