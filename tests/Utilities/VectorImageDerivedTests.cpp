/*
 * Checks the images derived from a plain raster: shadow, glow and occlusion mask. The tests
 * combine three kinds of evidence: sizes and pixels, the render count, which shows that a derived
 * image reuses a stored plain raster, and equal constBits, which show that a second request hands
 * out the same pixel data. The radius helpers are tested first because the later tests compute
 * their expected sizes with them.
 */
#include "RasterTestSupport.h"

#include "Utilities/VectorImage.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

TEST(VectorImageDerivedTests, RadiiFollowThePixelSide) {
    // The pairs 24 and 25, 41 and 42 sit on either side of a step. All values fit 0.06 of the
    // side, rounded, with a floor of 1: 24 gives 1.44, so 1, and 25 gives 1.5, so 2.
    struct Case {
        int side, radius;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {24, 1}, {25, 2}, {41, 2}, {42, 3}, {100, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(VectorImage::blurRadius(c.side), c.radius) << c.side;
    // The spread is three blur radii as a share of the side: 3 × 6 / 100 = 0.18 and 3 × 1 / 10 =
    // 0.3. Sides of 0 and below give 0 instead of a division by zero.
    EXPECT_EQ(VectorImage::shadowSpread(0), 0);
    EXPECT_EQ(VectorImage::shadowSpread(-1), 0);
    EXPECT_DOUBLE_EQ(VectorImage::shadowSpread(100), 0.18);
    EXPECT_DOUBLE_EQ(VectorImage::shadowSpread(10), 0.3);
    // The radius is the given share of the side, 0.104 of 100 giving 10. A share of 0 or NaN ends
    // at the floor of 1.
    EXPECT_EQ(VectorImage::glowBlurRadius(100, 0), 1);
    EXPECT_EQ(VectorImage::glowBlurRadius(100, 0.104), 10);
    EXPECT_EQ(VectorImage::glowBlurRadius(100, std::nan("")), 1);
}

TEST(VectorImageDerivedTests, ShadowIsPaddedBlackAndCachedBesideItsPlainRaster) {
    auto picture = rasterFixture("quadrants.svg");
    const auto shadow = picture->shadowRaster(std::nullopt, 100, 50, false, VectorImage::kShadowOpacity,
                                              ArtworkUsage::overlay);
    ASSERT_TRUE(shadow);
    // The shorter side, 50, sets the radius.
    const int r = VectorImage::blurRadius(50); // 3
    // Three radii of padding on each edge give 118 × 68, enough for the blur to fade to clear at
    // the corner tested below.
    EXPECT_EQ(shadow->size(), QSize(100 + 6 * r, 50 + 6 * r));
    const Rgba middle = pixelAt(*shadow, shadow->width() / 2, shadow->height() / 2);
    EXPECT_EQ(middle, (Rgba{0, 0, 0, 87})); // 255 × 0.34 = 86.7
    EXPECT_EQ(pixelAt(*shadow, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(picture->renderCount(), 1);
    const auto again = picture->shadowRaster(std::nullopt, 100, 50, false, VectorImage::kShadowOpacity,
                                             ArtworkUsage::overlay);
    // QImage shares its pixels between copies, so equal addresses mean the cached shadow was
    // handed out and not blurred anew.
    EXPECT_EQ(again->constBits(), shadow->constBits());
    // The plain raster was stored too: asking for it renders nothing.
    EXPECT_TRUE(picture->raster(std::nullopt, 100, 50, false, std::nullopt, ArtworkUsage::overlay));
    EXPECT_EQ(picture->renderCount(), 1);
}

TEST(VectorImageDerivedTests, GlowIsMadeSmallAndKeyedByQuantisedParameters) {
    auto picture = rasterFixture("quadrants.svg");
    // The longer side is capped at 192 and the other shrinks with it, but neither goes below 8. So
    // 400 × 200 becomes 192 × 96, while 1000 × 20 would be 192 × 3.84 and becomes 192 × 8.
    struct Case {
        int w, h, madeW, madeH;
    } cases[] = {{400, 200, 192, 96}, {10, 5, 10, 8}, {1000, 20, 192, 8}, {100, 100, 100, 100}};
    const VectorImage::Glow glow{0.05, 0.8, {1, 0.5, 0, 1}};
    for (const auto& c : cases) {
        const auto made = picture->glowRaster(std::nullopt, c.w, c.h, false, glow, ArtworkUsage::interface);
        ASSERT_TRUE(made) << c.w << "x" << c.h;
        // The radius comes from the shorter side of the image as made, not as asked for. The reach
        // below is the padding as a share of that made size, so a caller can scale it to the size
        // it wants.
        const int r = VectorImage::glowBlurRadius(std::min(c.madeW, c.madeH), glow.spread);
        EXPECT_EQ(made->image.size(), QSize(c.madeW + 6 * r, c.madeH + 6 * r)) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(made->reach.width, 3.0 * r / c.madeW);
        EXPECT_DOUBLE_EQ(made->reach.height, 3.0 * r / c.madeH);
    }
    // Empties the cache, so that the purge further down counts just the rasters of the next part.
    // The render count is not reset: the four cases above stay in it.
    picture->purgeInterfaceRasters();

    // Spread and opacity to thousandths, tint channels to levels of 255, tint alpha ignored.
    const auto first =
        picture->glowRaster(std::nullopt, 64, 64, false, {0.1, 0.5, {0.5, 0, 1, 1}}, ArtworkUsage::interface);
    // 0.1004 and 0.5003 round to 100 and 500 thousandths. The tint red 0.501 × 255 = 127.8 and 0.5
    // × 255 = 127.5 both give level 128, and green 0.001 gives 0, so the key is the same.
    const auto same = picture->glowRaster(std::nullopt, 64, 64, false,
                                          {0.1004, 0.5003, {0.501, 0.001, 1, 0.2}}, ArtworkUsage::interface);
    ASSERT_TRUE(first && same);
    EXPECT_EQ(same->image.constBits(), first->image.constBits());
    // 0.1006 rounds to 101 thousandths, which makes it a key of its own.
    const auto other = picture->glowRaster(std::nullopt, 64, 64, false, {0.1006, 0.5, {0.5, 0, 1, 1}},
                                           ArtworkUsage::interface);
    EXPECT_NE(other->image.constBits(), first->image.constBits());
    EXPECT_EQ(picture->renderCount(), 1 + 4); // the plain 64 × 64 raster serves both glows
    // One plain raster and two glows; the request with the equal key added nothing.
    EXPECT_EQ(picture->purgeInterfaceRasters(), 3);

    // The padding is again six radii: 64 + 6 × 1 = 70.
    const auto zero =
        picture->glowRaster(std::nullopt, 64, 64, false, {0, 1, {1, 1, 1, 1}}, ArtworkUsage::interface);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->image.size(), QSize(70, 70)); // spread 0 still blurs with radius 1
}

TEST(VectorImageDerivedTests, OcclusionMaskIsTheAlphaTimesFour) {
    TemporaryFolder folder;
    // The left half is black at a fifth of full opacity, the right half solid red, so the mask has
    // one value to amplify and one to clamp.
    auto picture = pictureOf(folder, "faint.svg",
                             svgDocument(20, 20,
                                         R"(<rect width="10" height="20" fill="#000" fill-opacity="0.2"/>)"
                                         R"(<rect x="10" width="10" height="20" fill="#f00"/>)"));
    const auto mask = picture->occlusionRaster(std::nullopt, 20, 20, false, ArtworkUsage::overlay);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->size(), QSize(20, 20));
    const Rgba faint = pixelAt(*mask, 5, 10), solid = pixelAt(*mask, 15, 10);
    // Four times 255 is clamped to 255, and the red is dropped: the mask carries alpha alone.
    EXPECT_EQ(solid, (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(faint[0] + faint[1] + faint[2], 0);
    // An alpha of 0.2 is 51 levels, so 204 is expected. Rounding that is off by one level before
    // the multiplication becomes four after it, hence the tolerance.
    EXPECT_NEAR(faint[3], 4 * 51, 4);
    EXPECT_EQ(picture->renderCount(), 1);
    EXPECT_TRUE(picture->occlusionRaster(std::nullopt, 20, 20, false, ArtworkUsage::overlay));
    EXPECT_EQ(picture->renderCount(), 1);
}
