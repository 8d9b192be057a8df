/*
 * Checks the table of rope looks, the blend of two rows, and the timed fade between styles. A fade
 * starts settled on one style; begin names the next, advance moves progress by elapsed seconds,
 * and layers and appearance read their result from progress and the outgoing style. The expected
 * numbers repeat the table's, so a row changed there needs the same change here.
 */
#include "Views/Overlay/RopeStyleTransition.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(RopeAppearanceTest, TableRowsCarryTheirLooks) {
    const RopeAppearance& thread = appearance(RopeStyle::thread);
    EXPECT_DOUBLE_EQ(thread.widthScale, 0.046);
    EXPECT_DOUBLE_EQ(thread.minimumWidth, 1.5);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(thread.texture, (RopeTexture{RopeTexture::Twist{1.5, 0.2}}));
    EXPECT_FALSE(thread.beadTint);
    EXPECT_FALSE(appearance(RopeStyle::goldChain).beadTint);
    const RopeAppearance& neon = appearance(RopeStyle::neon);
    EXPECT_EQ(neon.texture, RopeTexture{RopeTexture::Smooth{}});
    EXPECT_DOUBLE_EQ(neon.glowStrength, 1.0);
    // Ends the test when the tint is missing, since the next line dereferences it.
    ASSERT_TRUE(neon.beadTint);
    EXPECT_EQ(*neon.beadTint, neon.palette);
    EXPECT_EQ(appearance(RopeStyle::silverChain).texture, (RopeTexture{RopeTexture::Links{1.95, 0.6}}));
    EXPECT_DOUBLE_EQ(appearance(RopeStyle::spiderThread).glowStrength, 0.26);
    EXPECT_EQ(appearance(RopeStyle::templeThread).palette.secondary, CharmColor(0.66, 0.20, 0.07, 1));
    // Built once: the same object every time.
    EXPECT_EQ(&appearance(RopeStyle::leather), &appearance(RopeStyle::leather));
}

TEST(RopeAppearanceTest, InterpolateClampsProgressAndTakesTextureFromTarget) {
    const RopeAppearance& a = appearance(RopeStyle::neon);
    const RopeAppearance& b = appearance(RopeStyle::leather);
    // Progress −1 is clamped to 0, so the numbers are exactly the first look's, while texture and
    // bead tint are already the second's: they switch at once instead of blending.
    const RopeAppearance below = RopeAppearance::interpolate(a, b, -1);
    EXPECT_EQ(below.palette, a.palette);
    EXPECT_DOUBLE_EQ(below.widthScale, a.widthScale);
    EXPECT_DOUBLE_EQ(below.glowStrength, a.glowStrength);
    EXPECT_EQ(below.texture, b.texture);
    EXPECT_EQ(below.beadTint, b.beadTint);
    // Clamped to 1. Adding the full difference to the first value can miss the second by a
    // rounding error, hence the tolerance.
    const RopeAppearance above = RopeAppearance::interpolate(a, b, 2);
    EXPECT_NEAR(above.palette.light.green, b.palette.light.green, 1e-12);
    EXPECT_NEAR(above.widthScale, b.widthScale, 1e-12);
    EXPECT_NEAR(above.glowStrength, b.glowStrength, 1e-12);
    const RopeAppearance half = RopeAppearance::interpolate(a, b, 0.5);
    EXPECT_DOUBLE_EQ(half.minimumWidth, 1.4 + (2.2 - 1.4) * 0.5);
    EXPECT_DOUBLE_EQ(half.palette.primary.red, 0.29 + (0.36 - 0.29) * 0.5);
}

TEST(RopeStyleTransitionTest, TwoTenthSecondStepsGiveTheLayerOpacities) {
    RopeStyleTransition fade(RopeStyle::thread);
    fade.begin(RopeStyle::neon, false);
    std::vector<RopeStyleLayer> layers = fade.layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], (RopeStyleLayer{RopeStyle::thread, 1}));
    EXPECT_EQ(layers[1], (RopeStyleLayer{RopeStyle::neon, 0}));
    // At progress 0 the blend is the old look, except for texture and bead tint.
    RopeAppearance expected = appearance(RopeStyle::thread);
    expected.texture = appearance(RopeStyle::neon).texture;
    expected.beadTint = appearance(RopeStyle::neon).beadTint;
    EXPECT_EQ(fade.appearance(), expected);

    // Each 0.1 s adds 0.4, so a whole fade lasts 0.25 s. The eased value fits 3p² − 2p³: at 0.8
    // that is 1.92 − 1.024 = 0.896, leaving 0.104 for the outgoing layer.
    fade.advance(0.1);
    fade.advance(0.1);
    EXPECT_NEAR(fade.progress, 0.8, 1e-12);
    EXPECT_NEAR(fade.eased(), 0.896, 1e-12);
    layers = fade.layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].style, RopeStyle::thread);
    EXPECT_NEAR(layers[0].opacity, 0.104, 1e-12);
    EXPECT_EQ(layers[1].style, RopeStyle::neon);
    EXPECT_NEAR(layers[1].opacity, 0.896, 1e-12);
    EXPECT_TRUE(fade.isRunning());
}

TEST(RopeStyleTransitionTest, FinishingRestartingAndImmediateChanges) {
    RopeStyleTransition fade(RopeStyle::thread);
    fade.begin(RopeStyle::leather, false);
    // Longer than the 0.25 s fade: progress stops at exactly 1 and the outgoing style is dropped.
    fade.advance(0.3);
    EXPECT_EQ(fade.progress, 1);
    EXPECT_FALSE(fade.outgoing);
    EXPECT_EQ(fade.layers(), (std::vector<RopeStyleLayer>{{RopeStyle::leather, 1}}));
    EXPECT_EQ(fade.appearance(), appearance(RopeStyle::leather));

    // The style already shown leaves a running fade alone.
    fade.begin(RopeStyle::neon, false);
    // Moves the fade off its start, so a restart would show as a difference from the copy.
    fade.advance(0.1);
    const RopeStyleTransition running = fade;
    fade.begin(RopeStyle::neon, false);
    EXPECT_EQ(fade, running);

    // A third style restarts from the one fading in; the oldest disappears.
    fade.begin(RopeStyle::goldChain, false);
    EXPECT_EQ(fade.outgoing, RopeStyle::neon);
    EXPECT_EQ(fade.progress, 0);

    // With true the change skips the fade, even while another is under way, and leaves a single
    // opaque layer.
    fade.begin(RopeStyle::silverCord, true);
    EXPECT_FALSE(fade.outgoing);
    EXPECT_EQ(fade.layers(), (std::vector<RopeStyleLayer>{{RopeStyle::silverCord, 1}}));
}
