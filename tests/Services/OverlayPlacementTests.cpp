/*
 * Checks how wide and high the overlay panel is and where it lands for given settings and screen
 * bounds. swingWidth gives the room a swinging rope needs; frame sets that against a base width,
 * then places the panel by its anchor and offsets and holds it within reach of the screen.
 */
#include "Services/OverlayPlacement.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

constexpr double kReach = 0.98;
const Rect kScreen{0, 0, 1440, 900};

OverlaySettings settings(double charmSize, double ropeLength = 1, RopePhysics physics = RopePhysics::standard,
                         OverlayAnchor anchor = OverlayAnchor::topCenter, double horizontal = 0, double vertical = 0) {
    OverlaySettings::Parameters p;
    p.charmSize = charmSize;
    p.ropeLength = ropeLength;
    p.anchor = anchor;
    p.horizontalOffset = horizontal;
    p.verticalOffset = vertical;
    OverlaySettings s(p);
    s.ropePhysics = physics;
    return s;
}

} // namespace

TEST(OverlayPlacementTests, SwingWidthOfTheRopeAndItsCharm) {
    // Each side takes 289.8 × 0.98 = 284.004 for the rope and 126 for the charm, and twice 410.004
    // is 820.008.
    EXPECT_NEAR(OverlayPlacement::swingWidth(settings(1), std::nullopt, kReach), 820.008, 1e-9);
    // Elastic ropes swing half as far again; a picture rope sets the span and a quarter of it.
    EXPECT_NEAR(OverlayPlacement::swingWidth(settings(1, 1, RopePhysics::elastic), std::nullopt, kReach),
                2 * (289.8 * 0.98 * 1.5 + 126), 1e-9);
    // Each side takes 568.008 + 144.9 = 712.908, so the whole is 1425.816.
    EXPECT_NEAR(OverlayPlacement::swingWidth(settings(0.5), 2.0, kReach), 2 * (579.6 * 0.98 + 144.9), 1e-9);
}

TEST(OverlayPlacementTests, PanelFramesPerAnchorSizeAndPhysics) {
    struct Case {
        const char* what;
        OverlaySettings settings;
        Rect bounds;
        Rect panel;
        double canvasHeight;
    };
    // At size 1 the swing's 820.008 beats the base width of 740; at 1.4 the base is 740 × 1.4 =
    // 1036 and decides. Trailing puts the left edge at 1440 - 1036 - 12 = 392. An offset of 1600
    // would move that to 1992, so it is held at 1440 - 518 = 922, where the panel's centre meets
    // the screen's right edge. On the second screen the bounds' origin is added, giving 1452 and
    // 110.
    const Case cases[] = {
        {"shipped proportions widen to the swing, top at the screen's top", settings(1), kScreen,
         {720 - 410.004, 0, 820.008, 420}, 420},
        {"elastic: stretch room below the canvas", settings(1, 1, RopePhysics::elastic), kScreen,
         {720 - OverlayPlacement::swingWidth(settings(1, 1, RopePhysics::elastic), std::nullopt, kReach) / 2, 0,
          OverlayPlacement::swingWidth(settings(1, 1, RopePhysics::elastic), std::nullopt, kReach), 420 + 144.9},
         420},
        {"large charms widen the base", settings(1.4), kScreen, {720 - 518, 0, 1036, (0.42 + 0.69 + 0.01) * 420},
         (0.42 + 0.69 + 0.01) * 420},
        {"trailing, 12 points in", settings(1.4, 1, RopePhysics::standard, OverlayAnchor::topTrailing), kScreen,
         {1440 - 1036 - 12, 0, 1036, (0.42 + 0.69 + 0.01) * 420}, (0.42 + 0.69 + 0.01) * 420},
        {"leading with offsets", settings(1.4, 1, RopePhysics::standard, OverlayAnchor::topLeading, 30, 40), kScreen,
         {12 + 30, 40, 1036, (0.42 + 0.69 + 0.01) * 420}, (0.42 + 0.69 + 0.01) * 420},
        {"a negative offset stops at the top", settings(1.4, 1, RopePhysics::standard, OverlayAnchor::topLeading, 0, -40),
         kScreen, {12, 0, 1036, (0.42 + 0.69 + 0.01) * 420}, (0.42 + 0.69 + 0.01) * 420},
        {"a second screen right of and below the first",
         settings(1.4, 1, RopePhysics::standard, OverlayAnchor::topLeading, 0, 10), {1440, 100, 1280, 800},
         {1440 + 12, 110, 1036, (0.42 + 0.69 + 0.01) * 420}, (0.42 + 0.69 + 0.01) * 420},
        {"far right offset keeps the top centre on the screen",
         settings(1.4, 1, RopePhysics::standard, OverlayAnchor::topTrailing, 1600), kScreen,
         {1440 - 518, 0, 1036, (0.42 + 0.69 + 0.01) * 420}, (0.42 + 0.69 + 0.01) * 420},
    };
    for (const Case& c : cases) {
        const OverlayPlacement::Frame frame = OverlayPlacement::frame(c.settings, c.bounds, std::nullopt, kReach);
        EXPECT_NEAR(frame.panel.x, c.panel.x, 1e-9) << c.what;
        EXPECT_NEAR(frame.panel.y, c.panel.y, 1e-9) << c.what;
        EXPECT_NEAR(frame.panel.width, c.panel.width, 1e-9) << c.what;
        EXPECT_NEAR(frame.panel.height, c.panel.height, 1e-9) << c.what;
        // Checked apart from the panel because the two differ for elastic ropes: there the panel
        // is 420 + 144.9 = 564.9 high while the canvas stays at 420.
        EXPECT_NEAR(frame.canvas.height, c.canvasHeight, 1e-9) << c.what;
        EXPECT_EQ(frame.canvas.width, frame.panel.width) << c.what;
    }
    // Small charms keep the base width unless the swing needs more.
    EXPECT_NEAR(OverlayPlacement::frame(settings(0.8, 0.7), kScreen, std::nullopt, kReach).panel.width, 740, 1e-9);
}
