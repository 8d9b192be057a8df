/*
 * Checks how a glow cache keys, counts and evicts what it builds, and how the built pictures look.
 * A test starts with its own empty cache, pairs an artwork (a square bitmap or an outline) with a
 * glow made from a level's strength and a tint, and asks for the result. The build counter tells a
 * hit from a rebuild, so the order of requests within a test matters.
 */
#include "Views/Overlay/GlowCache.h"

#include "Models/GlowLevel.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace tovrel {
namespace {

CharmArtwork square(int side) {
    // The square covers the middle half of each side, so a transparent border remains: for side 64
    // it runs from 16 to 48.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The painter is a temporary and ends with this statement, so nothing is painting on the image
    // when the artwork is made from it.
    QPainter(&image).fillRect(side / 4, side / 4, side / 2, side / 2, Qt::darkGreen);
    return CharmArtwork(image);
}

VectorImage::Glow request(GlowLevel level, CharmColor tint = {0.9, 0.4, 0.1, 1}) {
    // Dereferenced without a check, so the level passed in must be one that has a strength.
    const GlowStrength s = *strength(level);
    return {s.spread(), s.opacity, tint};
}

TEST(GlowCacheTests, ReachFollowsTheBlurOnThe160PixelPicture) {
    GlowCache cache;
    const CharmArtwork artwork = square(64);
    // soft: blur 10 on 160 pixels, so 30 pixels of margin; strong: blur 18, 54 pixels.
    for (const auto& [level, reach] : {std::pair{GlowLevel::soft, 30.0 / 160}, {GlowLevel::strong, 54.0 / 160}}) {
        const auto glow = cache.glow(artwork, request(level));
        ASSERT_TRUE(glow);
        EXPECT_DOUBLE_EQ(glow->reach.width, reach);
        EXPECT_DOUBLE_EQ(glow->reach.height, reach);
        // Reach is a fraction of the 160-pixel picture and the margin is on both sides: 160 + 2 ×
        // 30 = 220 for soft, 268 for strong.
        EXPECT_EQ(glow->image.width(), 160 + 2 * static_cast<int>(reach * 160));
    }
}

TEST(GlowCacheTests, HoldsSixteenAndEvictsTheOldestInsertedEvenWhenUsed) {
    GlowCache cache;
    const CharmArtwork artwork = square(32);
    std::vector<VectorImage::Glow> glows;
    // Only the red of the tint varies, 0 to 0.8 in steps of 0.05, which gives 17 different keys
    // for one artwork.
    for (int i = 0; i < 17; ++i) glows.push_back(request(GlowLevel::soft, {i / 20.0, 0.5, 0.5, 1}));
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(cache.glow(artwork, glows[i]));
    // A hit on the oldest does not move it to the back.
    ASSERT_TRUE(cache.glow(artwork, glows[0]));
    EXPECT_EQ(cache.builds(), 16);
    ASSERT_TRUE(cache.glow(artwork, glows[16]));
    EXPECT_EQ(cache.count(), 16u);
    EXPECT_FALSE(cache.contains(artwork, glows[0]));
    EXPECT_TRUE(cache.contains(artwork, glows[1]));
    // Asking again rebuilds it, and now the second oldest goes.
    ASSERT_TRUE(cache.glow(artwork, glows[0]));
    // 16 first builds, one for the seventeenth glow and one for the evicted first; the hit and the
    // lookups add none.
    EXPECT_EQ(cache.builds(), 18);
    EXPECT_FALSE(cache.contains(artwork, glows[1]));
}

TEST(GlowCacheTests, ArtworksSharingABitmapShareTheirGlow) {
    GlowCache cache;
    const CharmArtwork first = square(48);
    // Made from the first artwork's own bitmap, so the two are separate objects with one source.
    const CharmArtwork second(*first.bitmap);
    ASSERT_TRUE(cache.glow(first, request(GlowLevel::strong)));
    ASSERT_TRUE(cache.glow(second, request(GlowLevel::strong)));
    EXPECT_EQ(cache.builds(), 1);
    // Another picture of the same size is another source.
    QImage other(48, 48, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::red);
    ASSERT_TRUE(cache.glow(CharmArtwork(other), request(GlowLevel::strong)));
    EXPECT_EQ(cache.builds(), 2);
}

TEST(GlowCacheTests, SilhouettesAreSourcesByTheirOutline) {
    GlowCache cache;
    QPainterPath disc;
    disc.addEllipse(0, 0, 1, 1);
    QPainterPath small;
    small.addEllipse(0.25, 0.25, 0.5, 0.5);
    ASSERT_TRUE(cache.glow(CharmArtwork(disc, {}), request(GlowLevel::soft)));
    // A second artwork from the same path must hit the entry of the first.
    ASSERT_TRUE(cache.glow(CharmArtwork(disc, {}), request(GlowLevel::soft)));
    EXPECT_EQ(cache.builds(), 1);
    const auto glow = cache.glow(CharmArtwork(small, {}), request(GlowLevel::soft));
    ASSERT_TRUE(glow);
    EXPECT_EQ(cache.builds(), 2);
    // The glow is coloured and strongest inside the shape.
    const QImage rgba = glow->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Used for both x and y, since the picture is taken to be square; row 35 is on the same
    // column, nearer the top edge.
    const int c = rgba.width() / 2;
    EXPECT_GT(qAlpha(rgba.pixel(c, c)), qAlpha(rgba.pixel(c, 35)));
    EXPECT_EQ(qAlpha(rgba.pixel(0, 0)), 0);
}

} // namespace
} // namespace tovrel
