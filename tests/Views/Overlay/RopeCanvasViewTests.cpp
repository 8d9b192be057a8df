#include "Views/Overlay/RopeCanvasView.h"

#include "CharmScenes.h"
#include "DrawingTestSupport.h"
#include "Models/Charms/CircleCharm.h"
#include "RopeScenes.h"
#include "Views/Overlay/DeviceImageCache.h"
#include "Views/Overlay/RopeDamage.h"
#include "Views/Overlay/RopeSurface.h"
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

// Chain metal, not the faint shadow stroked under the whole cord.
bool chainInkNear(const QImage& image, Point p, double radius) {
    return maxAlphaNear(image, p, radius) > 160;
}

// Two hooked charms of different kinds and sizes with a plain medallion between them.
RopeScene hookedPlainHooked(RopeStyle style) {
    RopeScene scene = charmRope(style, {180, 340}, {80, 0}, 300, 28);
    RopeCanvasView& canvas = scene.canvas;
    const std::vector<CharmRef> charms{hookedCharm("hooked.svg", 3.5), medallion(),
                                       hookedCharm("hooked.svg", 4.2, static_cast<CharmKind>(10))};
    canvas.snapshot.charms = placementsOn(canvas.snapshot.points, {8, 14, 20}, {30, 28, 40});
    for (std::size_t i = 0; i < charms.size(); ++i) {
        canvas.snapshot.charms[i].knotInset = charms[i]->metrics().knotInset;
        canvas.charmSlots.push_back(layerOf(charms[i]));
    }
    return scene;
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

// Under a chain every stretch that reaches a hooked charm stops one end link short of that
// charm's own hook, and the end link drawn there fills the gap; the stretch into a plain charm
// runs on to its end.
TEST(RopeCanvasViewTest, ChainStretchesStopAnEndLinkShortOfTheirOwnCharmsHook) {
    for (const RopeStyle style : {RopeStyle::goldChain, RopeStyle::silverChain}) {
        SCOPED_TRACE(std::string(rawValue(style)));
        const RopeSurface::Tile* tile = RopeSurface::tile(style);
        ASSERT_TRUE(tile && tile->link);
        const RopeScene scene = hookedPlainHooked(style);
        const RopeCanvasView& canvas = scene.canvas;
        ASSERT_TRUE(canvas.isChained());
        // The strip stops (eyeRow − linkTop) picture rows before the hook.
        const double k = canvas.cordWidth() / tile->ropeWidth;
        const double gap = (tile->link->eyeRow - tile->link->linkTop) * k;
        ASSERT_GT(gap, 3);

        const RopeCanvasView::PathAndStarts route = canvas.ropePathAndStarts();
        QImage cord = blankCanvas(180, 340, 2);
        paint(cord, [&](QPainter& p) {
            canvas.drawCord(route.path, route.starts, canvas.snapshot.charmCenter(), p);
        });
        // The end link's rows across the hook's bar are drawn before the charm, the rest after.
        QImage links = blankCanvas(180, 340, 2);
        paint(links, [&](QPainter& p) {
            for (const int slot : {0, 2})
                if (const auto layout =
                        canvas.hookConnector(slot, canvas.snapshot.charms[slot], canvas.charmSlots[slot][0], 340))
                    canvas.drawEndLink(p, *layout, canvas.charmSlots[slot][0], style, 1, true);
            canvas.drawHookConnectors(p, 340);
        });

        for (const int slot : {0, 2}) {
            SCOPED_TRACE(slot);
            const auto layout =
                canvas.hookConnector(slot, canvas.snapshot.charms[slot], canvas.charmSlots[slot][0], 340);
            ASSERT_TRUE(layout);
            const Point hook = layout->ropeEnd();
            // Up the cord from the hook: it arrives along the rope direction.
            const Point up{-std::cos(layout->ropeDirection()), -std::sin(layout->ropeDirection())};
            EXPECT_FALSE(chainInkNear(cord, hook, gap - 1));             // no strip in the gap
            EXPECT_TRUE(chainInkNear(cord, up * (gap + 1.5) + hook, 2)); // the strip runs up to it
            EXPECT_TRUE(chainInkNear(links, up * (gap / 2) + hook, 1));  // the end link fills it
        }
        // The stretch into the medallion is drawn to its end.
        const std::vector<std::vector<Point>> stretches = RopeSurface::stretches(route.path);
        ASSERT_EQ(stretches.size(), 3u);
        EXPECT_TRUE(chainInkNear(cord, stretches[1].back(), 1.5));
    }
}

// On a clear target the cord is drawn and erased in place; the frame must be the one its own
// buffer gives, under the overlay's repaint region, at a fade (which keeps the buffer) and with
// the web (which keeps it too).
TEST(RopeCanvasViewTest, ACanvasThatStartsClearDrawsWhatItsCordBufferGives) {
    struct Case {
        const char* name;
        RopeScene (*scene)();
        double opacity;
        bool clipped;
    };
    const Case cases[] = {
        {"three charms", threeCharmsScene, 1, false}, {"three charms, repaint region", threeCharmsScene, 1, true},
        {"hooked", hookedScene, 1, true},             {"picture rope", pictureScene, 1, true},
        {"chain", chainScene, 1, true},               {"neon", neonScene, 1, false},
        {"web", webScene, 1, true},                   {"three charms, fading", threeCharmsScene, 0.6, true},
    };
    for (const Case& c : cases) {
        for (const double scale : {1.0, 2.0}) {
            const RopeScene scene = c.scene();
            const QRegion region = RopeDamage::region(QRectF(), RopeDamage::bounds(scene.canvas, scene.size, scale), scene.size);
            const auto drawn = [&](bool startsClear) {
                // Both from the same kept images: whether a turned one is made or drawn directly
                // rests on the time since its last draw, which a slow build stretches.
                DeviceImageCache::shared().clear();
                RopeCanvasView canvas = scene.canvas;
                canvas.startsClear = startsClear;
                QImage image = blankCanvas(static_cast<int>(scene.size.width()), static_cast<int>(scene.size.height()), scale);
                paint(image, [&](QPainter& p) {
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setOpacity(c.opacity);
                    if (c.clipped) p.setClipRegion(region);
                    canvas.draw(p, scene.size);
                });
                return image;
            };
            const QImage buffered = drawn(false), inPlace = drawn(true);
            int differing = 0;
            for (int y = 0; y < buffered.height(); ++y)
                for (int x = 0; x < buffered.width(); ++x) differing += buffered.pixel(x, y) != inPlace.pixel(x, y);
            EXPECT_EQ(differing, 0) << c.name << " at " << scale << "x";
            int inked = 0;
            for (int y = 0; y < inPlace.height(); ++y)
                for (int x = 0; x < inPlace.width(); ++x) inked += qAlpha(inPlace.pixel(x, y)) > 0;
            EXPECT_GT(inked, 1000) << c.name << ": nothing drawn";
        }
    }
}

// A settled canvas keeps each layer's hang and hook for its height: whatever asks for them,
// route, damage or drawing, gets what working them out again gives, and an ask it does not
// hold (another placement, another height for a charm that reaches down the canvas) is worked
// out afresh.
TEST(RopeCanvasViewTest, ASettledCanvasHangsRoutesAndDrawsAsOneThatWorksItAllOutWhenAsked) {
    const auto ownCord = [] {
        RopeScene scene = hookedPlainHooked(RopeStyle::thread);
        const CharmArtwork tall(renderFixture("beaded.svg"), Rect{0.3, 0.2, 0.4, 0.8});
        scene.canvas.charmSlots[2] = layerOf(std::make_shared<ArtworkCharm>(tall, true));
        return scene;
    };
    const auto crossFading = [] {
        // The middle slot fades from a hooked charm to the medallion, at another size.
        RopeScene scene = hookedPlainHooked(RopeStyle::templeThread);
        scene.canvas.charmSlots[1] = {CharmLayer(hookedCharm("hooked.svg", 4.2), std::nullopt, 0.4, 0.8),
                                      CharmLayer(medallion(), std::nullopt, 0.6, 1)};
        return scene;
    };
    struct Case {
        const char* name;
        std::function<RopeScene()> scene;
    };
    const std::vector<Case> cases{
        {"hooked, thread", [] { return hookedPlainHooked(RopeStyle::thread); }},
        {"hooked, chain", [] { return hookedPlainHooked(RopeStyle::goldChain); }},
        {"own cord", ownCord},
        {"cross-fading slot", crossFading},
    };
    for (const Case& c : cases) {
        const RopeScene scene = c.scene();
        const RopeCanvasView& asked = scene.canvas;
        RopeCanvasView settled = scene.canvas;
        settled.settle(scene.size.height());
        ASSERT_TRUE(settled.hung && settled.route) << c.name;
        int hooks = 0;
        for (int slot = 0; slot < static_cast<int>(asked.charmSlots.size()); ++slot) {
            const CharmPlacement& p = asked.snapshot.charms[static_cast<std::size_t>(slot)];
            const CharmPlacement& q = settled.snapshot.charms[static_cast<std::size_t>(slot)];
            CharmPlacement moved = q;
            moved.center = moved.center + Point{7, 3};
            for (std::size_t l = 0; l < asked.charmSlots[static_cast<std::size_t>(slot)].size(); ++l) {
                const CharmLayer& a = asked.charmSlots[static_cast<std::size_t>(slot)][l];
                const CharmLayer& b = settled.charmSlots[static_cast<std::size_t>(slot)][l];
                for (const double height : {scene.size.height(), 0.0, scene.size.height() + 50}) {
                    EXPECT_EQ(settled.hang(slot, q, b, height), asked.hang(slot, p, a, height))
                        << c.name << " slot " << slot << " layer " << l << " height " << height;
                    const auto kept = settled.hookConnector(slot, q, b, height);
                    const auto fresh = asked.hookConnector(slot, p, a, height);
                    ASSERT_EQ(kept.has_value(), fresh.has_value()) << c.name << " slot " << slot;
                    if (!kept) continue;
                    ++hooks;
                    EXPECT_EQ(kept->transform, fresh->transform) << c.name << " slot " << slot;
                    const RopeCanvasView::HungLayer hung = settled.hungLayer(slot, q, b, height);
                    EXPECT_EQ(hung.hardware, fresh->hardware()) << c.name << " slot " << slot;
                    EXPECT_EQ(hung.ropeEnd, fresh->ropeEnd()) << c.name << " slot " << slot;
                    EXPECT_EQ(hung.ropeDirection, fresh->ropeDirection()) << c.name << " slot " << slot;
                }
                // A placement other than the snapshot's own is hung where it is.
                EXPECT_EQ(settled.hang(slot, moved, b, scene.size.height()),
                          asked.hang(slot, moved, a, scene.size.height()))
                    << c.name << " slot " << slot;
            }
        }
        EXPECT_GT(hooks, 0) << c.name;
        const RopeCanvasView::PathAndStarts route = asked.ropePathAndStarts();
        EXPECT_EQ(settled.route->path, route.path) << c.name;
        EXPECT_EQ(settled.route->starts, route.starts) << c.name;
        for (const double scale : {1.0, 2.0}) {
            EXPECT_EQ(RopeDamage::parts(settled, scene.size, scale), RopeDamage::parts(asked, scene.size, scale)) << c.name;
            const QSize size = scene.size.toSize();
            EXPECT_EQ(render(settled, scale, size), render(asked, scale, size)) << c.name << " at " << scale << "x";
        }
    }
}
