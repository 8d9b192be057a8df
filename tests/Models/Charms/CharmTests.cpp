/*
 * Checks the answers of the two charms that do not come from a catalogue row: CircleCharm, whose
 * values are fixed in code, and CustomCharm, which takes them from its entry and the bitmap passed
 * to it. Both are asked through the same set of questions about metrics, cord and artwork.
 */
#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/CustomCharm.h"

#include <QPainterPath>
#include <gtest/gtest.h>

using namespace tovrel;

namespace {

QPainterPath unitDisc() {
    QPainterPath disc;
    disc.addEllipse(0, 0, 1, 1);
    return disc;
}

// Only the knot inset varies between tests. The file name in the entry is never opened, as the
// picture is handed to CustomCharm separately.
CustomCharmEntry entry(double knotInset) {
    return CustomCharmEntry{*UUID::parse("6B29FC40-CA47-1067-B31D-00DD010662DA"),
                            "Pebble",
                            {},
                            "6B29FC40-CA47-1067-B31D-00DD010662DA.png",
                            CharmMetrics{3.1, 0.15, knotInset, std::nullopt},
                            CharmPalette::derived(CharmColor(0.3, 0.6, 0.2, 1))};
}

// The palette here is the charm's own, and differs from the circle row in the catalogue although
// the id is the same built-in kind.
TEST(CircleCharmTests, IsTheCircleKindWithItsOwnPalette) {
    const CircleCharm circle;
    EXPECT_EQ(circle.id(), CharmID::builtIn(CharmKind::circle));
    EXPECT_EQ(circle.displayName(), "Bead");
    EXPECT_EQ(circle.symbolName(), "circle.fill");
    EXPECT_EQ(circle.sound(), CharmSound::glass);
    EXPECT_EQ(circle.metrics(), CharmMetrics::standard());
    const CharmPalette expected{CharmColor(0.49, 0.42, 0.95, 1), CharmColor(0.33, 0.26, 0.78, 1),
                                CharmColor(0.22, 0.16, 0.55, 1), CharmColor(0.78, 0.74, 1, 1)};
    EXPECT_EQ(circle.palette(), expected);
    EXPECT_TRUE(circle.beads().empty());
    EXPECT_FALSE(circle.hangsByOwnCord());
    EXPECT_EQ(circle.cordInset(), 0.9);
    EXPECT_FALSE(circle.ropeMeetsInset());
    EXPECT_FALSE(circle.ropeMeetsDepth());
    EXPECT_FALSE(circle.ropeLeavesOffset());
}

TEST(CircleCharmTests, DrawsAFilledDiscHangingAsInPreviews) {
    const CircleCharm circle;
    // The hanging form must equal the preview form, so both go through the same checks.
    for (const CharmArtwork& art : {circle.artwork(), circle.hangingArtwork()}) {
        EXPECT_EQ(art.silhouette, unitDisc());
        EXPECT_TRUE(art.details.empty());
        EXPECT_FALSE(art.bitmap);
        EXPECT_FALSE(art.vector);
        EXPECT_FALSE(art.bodyRegion);
        EXPECT_TRUE(art.beadRegions.empty());
        EXPECT_FALSE(art.drawRegion);
    }
}

TEST(CustomCharmTests, AnswersFromItsEntryAndPicture) {
    QImage picture(8, 8, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::red);
    // Two insets on either side of the standard charm's 0.9 show that cordInset passes the entry's
    // value through, neither replaced by a default nor limited.
    for (double knot : {0.4, 0.97}) {
        const CustomCharm charm(entry(knot), picture);
        EXPECT_EQ(charm.id(), CharmID::custom(charm.entry().id));
        EXPECT_EQ(charm.displayName(), "Pebble");
        EXPECT_EQ(charm.symbolName(), "photo.fill");
        EXPECT_EQ(charm.sound(), CharmSound::soft);
        EXPECT_EQ(charm.metrics(), charm.entry().metrics);
        EXPECT_EQ(charm.palette(), charm.entry().palette);
        EXPECT_EQ(charm.cordInset(), knot);
        EXPECT_TRUE(charm.beads().empty());
        EXPECT_FALSE(charm.hangsByOwnCord());
        EXPECT_FALSE(charm.ropeMeetsInset());
        // The whole unit square, not the subject's outline.
        const CharmArtwork art = charm.artwork();
        EXPECT_EQ(art.silhouette, CharmArtwork::unitSquare());
        ASSERT_TRUE(art.bitmap);
        // Compares the pixels, so the bitmap must arrive unscaled and unchanged.
        EXPECT_EQ(*art.bitmap, picture);
        EXPECT_FALSE(art.vector);
        EXPECT_EQ(charm.hangingArtwork().silhouette, art.silhouette);
    }
}

} // namespace
