/*
 * Checks how one tall picture holding two hanging figures is split into separate parts that a rope
 * can carry. The layout gives each figure's pixel bounds, parts() turns them into regions and
 * metrics, and expand() puts those parts in place of the picture charm in a list of charms and
 * sizes. ropeLength() then works from the overlay settings alone. The layout needs only the
 * catalogue row, but the parts also need the artwork, so several tests compare the charm with and
 * without its picture.
 */
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/PictureParts.h"
#include "Models/Charms/SVGCharm.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

constexpr double kTolerance = 5e-7; // the worked values are given to six places

// The tests below that expect two parts rely on this charm's artwork being found, since parts()
// gives nothing without it.
CharmRef pictureCharm() {
    return BuiltInCharms::charm(CharmKind::spiderDuo);
}

// The picture charm's row without its artwork file.
CharmRef pictureCharmWithoutArt() {
    // The catalogue entry is dereferenced unchecked, so the row for this kind must exist.
    return std::make_shared<const SVGCharm>(*CollectionCharmCatalog::entry(CharmKind::spiderDuo), nullptr);
}

TEST(PicturePartsTests, TheSpiderDuoLayout) {
    const auto layout = PictureParts::layout(*pictureCharm());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->canvas, (Size{382, 1910}));
    // The figures are indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(layout->figures.size(), 2u);
    EXPECT_EQ(layout->figures[0], (PictureParts::Figure{112, 358, 346, 858, 172, 0, 16, 176, 1.5}));
    EXPECT_EQ(layout->figures[1], (PictureParts::Figure{2, 1426, 378, 1906, 182, 858, 1000, 1190, 1.3}));
    // Only an own-cord charm of kind 70 has a layout.
    EXPECT_FALSE(PictureParts::layout(*BuiltInCharms::charm(CharmKind::gardenSpider)));
    EXPECT_FALSE(PictureParts::layout(CircleCharm()));
    // The layout comes from the row, so a missing picture does not matter here, although parts()
    // does need one.
    EXPECT_TRUE(PictureParts::layout(*pictureCharmWithoutArt()));
}

TEST(PicturePartsTests, PartsOfTheSpiderDuo) {
    struct Expected {
        Rect region;
        PictureRope rope;
        double mass, radiusRatio, knotInset, alongRope, halfPixels;
    };
    // Pixels are divided by the canvas height of 1910, and the 382 wide canvas is centred in the
    // unit square, 764 pixels from its left. The first figure spans 112 to 346 around a rope at
    // 172. Its region is widened evenly to 172 ± 174, so x is (764 − 2) ÷ 1910 = 0.398953 and the
    // width is 348 ÷ 1910 = 0.182199. The rope strip is 172 ± 24, which puts its left edge at (764
    // + 148) ÷ 1910 = 0.477487.
    const Expected expected[] = {
        {{0.398953, 0.187435, 0.182199, 0.261780},
         {0, 0.187435, 0.477487, 0.502618, 0.008377, 0.092147},
         1.5,
         0.150060,
         1,
         0.364946,
         250},
        {{0.392670, 0.746597, 0.205236, 0.251309},
         {0.449215, 0.746597, 0.482723, 0.507853, 0.523560, 0.623037},
         1.3,
         0.144058,
         1,
         1,
         240},
    };
    const CharmRef charm = pictureCharm();
    const auto parts = PictureParts::parts(charm);
    // expected has two rows and is indexed by part, so a further part would read past its end.
    ASSERT_EQ(parts.size(), 2u);
    // The reference form of dynamic_cast throws if the charm is not an SVGCharm, which fails the
    // test instead of giving a null pointer.
    const auto& picture = dynamic_cast<const SVGCharm&>(*charm).vector();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        const PicturePart& part = parts[i];
        const Expected& e = expected[i];
        EXPECT_NEAR(part.region().x, e.region.x, kTolerance);
        EXPECT_NEAR(part.region().y, e.region.y, kTolerance);
        EXPECT_NEAR(part.region().width, e.region.width, kTolerance);
        EXPECT_NEAR(part.region().height, e.region.height, kTolerance);
        const PictureRope& r = part.ropeAbove();
        EXPECT_NEAR(r.top, e.rope.top, kTolerance);
        EXPECT_NEAR(r.bottom, e.rope.bottom, kTolerance);
        EXPECT_NEAR(r.left, e.rope.left, kTolerance);
        EXPECT_NEAR(r.right, e.rope.right, kTolerance);
        EXPECT_NEAR(r.plainTop, e.rope.plainTop, kTolerance);
        EXPECT_NEAR(r.plainBottom, e.rope.plainBottom, kTolerance);
        // Compared exactly: the rope strip must stop just where the figure starts, leaving neither
        // a gap nor an overlap.
        EXPECT_EQ(r.bottom, part.region().y);
        const CharmMetrics m = part.metrics();
        EXPECT_EQ(m.mass, e.mass);
        // Lengths along the rope are fractions of the way down to the last figure's centre, (1426
        // + 1906) ÷ 2 = 1666 pixels. The first figure is 500 pixels high, so its ratio is 250 ÷
        // 1666 = 0.150060.
        EXPECT_NEAR(m.radiusRatio, e.radiusRatio, kTolerance);
        EXPECT_EQ(m.knotInset, e.knotInset);
        ASSERT_TRUE(m.alongRope);
        // The first figure's centre is at (358 + 858) ÷ 2 = 608 pixels, so it sits 608 ÷ 1666 =
        // 0.364946 along the rope. The last figure sits at 1, the rope's end.
        EXPECT_NEAR(*m.alongRope, e.alongRope, kTolerance);
        // Half the figure's height in canvas pixels: (858 − 358) ÷ 2 = 250 and (1906 − 1426) ÷ 2 =
        // 240.
        EXPECT_EQ(part.halfPixels(), e.halfPixels);
        EXPECT_EQ(part.artworkSize(), (Size{382, 1910}));

        // A part speaks for the picture charm and draws only its own figure.
        EXPECT_EQ(part.id(), charm->id());
        EXPECT_EQ(part.displayName(), charm->displayName());
        EXPECT_EQ(part.symbolName(), charm->symbolName());
        EXPECT_EQ(part.palette(), charm->palette());
        EXPECT_EQ(part.sound(), charm->sound());
        // expand() counts on this: a part that hung by its own cord could be taken for a picture
        // charm and split again.
        EXPECT_FALSE(part.hangsByOwnCord());
        EXPECT_TRUE(part.beads().empty());
        EXPECT_EQ(part.cordInset(), m.knotInset);
        EXPECT_EQ(part.base(), charm);
        EXPECT_EQ(part.vector(), picture);
        const CharmArtwork art = part.artwork();
        EXPECT_EQ(art.vector, picture);
        EXPECT_EQ(art.bodyRegion, part.region());
        EXPECT_EQ(art.drawRegion, part.region());
        EXPECT_TRUE(art.beadRegions.empty());
        EXPECT_EQ(art.silhouette, CharmArtwork::unitSquare());
        EXPECT_EQ(part.hangingArtwork().drawRegion, part.region());
    }
}

TEST(PicturePartsTests, OnlyThePictureCharmWithItsPictureHasParts) {
    EXPECT_TRUE(PictureParts::parts(BuiltInCharms::charm(CharmKind::gardenSpider)).empty());
    EXPECT_TRUE(PictureParts::parts(std::make_shared<const CircleCharm>()).empty());
    EXPECT_TRUE(PictureParts::parts(pictureCharmWithoutArt()).empty());
    EXPECT_TRUE(PictureParts::parts(nullptr).empty());
}

TEST(PicturePartsTests, ExpandReplacesPictureCharmsByTheirParts) {
    const CharmRef plain = BuiltInCharms::charm(CharmKind::gardenSpider);
    const CharmRef other = BuiltInCharms::charm(CharmKind::barnOwl);
    const CharmRef picture = pictureCharm();
    struct Case {
        const char* name;
        std::vector<CharmRef> charms;
        std::vector<double> sizes;
        std::vector<double> sizesOut;
        std::size_t partsOut;
    };
    // Each part gets size 1, whatever the picture charm's own size was: the 1.4 in the first row
    // does not reach the output. That size acts through ropeLength() instead.
    const Case cases[] = {
        {"ordinary, picture, ordinary", {plain, picture, other}, {1.2, 1.4, 0.8}, {1.2, 1, 1, 0.8}, 2},
        {"missing sizes are 1", {plain, other}, {1.3}, {1.3, 1}, 0},
        {"extra sizes are ignored", {plain}, {0.7, 1.5, 1.1}, {0.7}, 0},
        {"a picture without its art hangs whole", {pictureCharmWithoutArt()}, {1.4}, {1.4}, 0},
        {"nothing", {}, {1.2}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [charms, sizes] = PictureParts::expand(c.charms, c.sizes);
        EXPECT_EQ(sizes, c.sizesOut);
        // Both lists must keep the same length, because a charm and its size are matched only by
        // position.
        ASSERT_EQ(charms.size(), c.sizesOut.size());
        std::size_t parts = 0;
        // The pointer form of dynamic_cast gives null for a charm that is not a part, so each part
        // adds one to the count.
        for (const CharmRef& charm : charms)
            parts += dynamic_cast<const PicturePart*>(charm.get()) != nullptr;
        EXPECT_EQ(parts, c.partsOut);
    }
    const auto once = PictureParts::expand({plain, picture, other}, {1.2, 1.4, 0.8});
    // Ordinary charms are passed through as the same shared object and are not rebuilt.
    EXPECT_EQ(once.first.front(), plain);
    EXPECT_EQ(once.first.back(), other);
    // Parts do not hang by their own cord, so expanding again changes nothing.
    const auto twice = PictureParts::expand(once.first, once.second);
    EXPECT_EQ(twice, once);
}

TEST(PicturePartsTests, RopeLengthForAShownPictureCharm) {
    const CharmID duo = CharmID::builtIn(CharmKind::spiderDuo);
    const CharmID spider = CharmID::builtIn(CharmKind::gardenSpider);
    auto settings = [](double charmSize, CharmStack stack) {
        OverlaySettings s;
        s.charmSize = charmSize;
        s.stack = std::move(stack);
        return s;
    };
    const RopeCharm shipped[] = {RopeCharm(duo, 1.38)};
    const RopeCharm small[] = {RopeCharm(spider), RopeCharm(duo, 0.6)};
    const RopeCharm large[] = {RopeCharm(duo, 1.6)};
    // The duo has the first of the three slots, and that is the one left hidden when two are
    // shown.
    const RopeCharm hidden[] = {RopeCharm(duo), RopeCharm(spider), RopeCharm(spider, 1.2)};
    struct Case {
        const char* name;
        OverlaySettings settings;
        std::optional<double> length;
    };
    // The length is 0.75 × the overall charm size × the duo's own size, held between 0.25 and 2.6.
    // The shipped sizes give 0.75 × 1.245 × 1.38 = 1.288575. The small ones give 0.75 × 0.5 × 0.6
    // = 0.225, raised to 0.25, and the large ones 0.75 × 3 × 1.6 = 3.6, cut to 2.6.
    const Case cases[] = {
        {"the shipped sizes", settings(1.245, CharmStack::fromPlaces(shipped)), 1.288575},
        {"below 0.25", settings(0.5, CharmStack::fromPlaces(small)), 0.25},
        {"above 2.6", settings(3, CharmStack::fromPlaces(large)), 2.6},
        {"only in a hidden slot", settings(1.245, CharmStack::fromSlots(hidden, 2)), std::nullopt},
        {"no picture charm", settings(1.245, CharmStack(spider)), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto length = PictureParts::ropeLength(c.settings);
        ASSERT_EQ(length.has_value(), c.length.has_value());
        // The rows that expect no length have nothing to dereference.
        if (length) {
            EXPECT_NEAR(*length, *c.length, 1e-12);
        }
    }
}

} // namespace
