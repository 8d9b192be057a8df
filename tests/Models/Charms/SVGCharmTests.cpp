/*
 * Checks how a charm drawn from an SVG picture is measured, split and hung. The fixture tests
 * write small pictures to a temporary folder and build charms from altered catalogue rows, so that
 * the regions come from real pixels. The later tests skip pictures: they hand regions and anchors
 * to the static functions and check the arithmetic for beads, hook connectors and rope ends. Those
 * functions work in charm radii, where the body's longer side counts as 2. The last test covers
 * finding artwork files on disk.
 */
#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/MeasuredAnchors.h"
#include "Models/Charms/SVGArtworkSource.h"
#include "Models/Charms/SVGCharm.h"
#include "Utilities/RasterTestSupport.h"
#include "Utilities/VectorImage.h"

#include <QPainterPath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tovrel;
using Entry = CollectionCharmCatalog::Entry;

namespace {

// Works on a copy of the catalogue row, so the shared catalogue stays as it is while a test
// changes the bead count and the cord flags.
Entry rowOf(CharmKind kind, std::int64_t beads = 0, bool cordDrawn = false, bool ownCord = false) {
    Entry row = *CollectionCharmCatalog::entry(kind);
    row.beadCount = row.bodyRun = beads;
    row.cordDrawn = cordDrawn;
    row.hangsByOwnCord = ownCord;
    return row;
}

// A cord stub on the centre line above a wide body.
const std::string kStubbed =
    test::svgDocument(320, 320,
                      "<rect x='157' y='30' width='6' height='20' fill='#402010'/>"
                      "<rect x='80' y='50' width='160' height='240' fill='#30a040'/>");

// Cord, two beads and a body, top to bottom.
const std::string kBeaded =
    test::svgDocument(320, 320,
                      "<rect x='158' y='0' width='4' height='170' fill='#402010'/>"
                      "<rect x='140' y='20' width='40' height='30' fill='#c03030'/>"
                      "<rect x='140' y='70' width='40' height='30' fill='#3030c0'/>"
                      "<rect x='100' y='130' width='120' height='170' fill='#30a040'/>");

// The measured anchors are state shared by the whole process. Clearing them before and after each
// test keeps one test's measurements from reaching another.
class SVGCharmTest : public testing::Test {
protected:
    void SetUp() override { MeasuredAnchors::reset(); }
    void TearDown() override { MeasuredAnchors::reset(); }

    std::shared_ptr<VectorImage> picture(const std::string& svg) {
        // Every picture gets a new file name, so two pictures in one test never share a path, and
        // nothing remembered by path can mix them up.
        return test::pictureOf(folder_, "art" + std::to_string(++count_) + ".svg", svg);
    }

    test::TemporaryFolder folder_;
    int count_ = 0;
};

TEST_F(SVGCharmTest, KnotInsetComesFromTheRegions) {
    const auto art = picture(kStubbed);
    const SVGCharm plain(rowOf(CharmKind::gardenSpider), art);
    const auto regions = plain.regions();
    ASSERT_TRUE(regions);
    // The last field is empty because an ordinary charm has no fixed place along the rope, unlike
    // the parts of a picture charm.
    EXPECT_EQ(plain.metrics(),
              (CharmMetrics{plain.mass(), plain.radiusRatio(), regions->knotInset(), std::nullopt}));
    // An own-cord charm hangs by its top inset instead.
    const SVGCharm ownCord(rowOf(CharmKind::gardenSpider, 0, false, true), art);
    EXPECT_EQ(ownCord.metrics().knotInset, regions->topInset());
    // Makes sure this picture tells the two insets apart. If they were equal, the own-cord check
    // above would pass with either one.
    EXPECT_NE(regions->topInset(), regions->knotInset());
    EXPECT_EQ(plain.cordInset(), regions->cordInset());
}

TEST_F(SVGCharmTest, WithoutRegionsTheCharmStillHangs) {
    const SVGCharm missing(rowOf(CharmKind::gardenSpider), nullptr);
    const SVGCharm unreadable(rowOf(CharmKind::gardenSpider), picture("<svg>not a picture"));
    // A null picture and a file that cannot be parsed must behave alike: both insets fall back to
    // 0.96 and everything derived from the regions is empty.
    for (const SVGCharm* charm : {&missing, &unreadable}) {
        EXPECT_FALSE(charm->regions());
        EXPECT_EQ(charm->metrics().knotInset, 0.96);
        EXPECT_EQ(charm->metrics().alongRope, std::nullopt);
        EXPECT_EQ(charm->cordInset(), 0.96);
        EXPECT_TRUE(charm->beads().empty());
        EXPECT_FALSE(charm->connector());
        EXPECT_FALSE(charm->ropeMeetsInset());
        EXPECT_FALSE(charm->ropeMeetsDepth());
        EXPECT_FALSE(charm->ropeLeavesOffset());
    }
    // No picture: the default circle's disc. A picture that never loads: the whole picture.
    EXPECT_EQ(missing.artwork().silhouette, CircleCharm().artwork().silhouette);
    EXPECT_EQ(missing.hangingArtwork().silhouette, CircleCharm().artwork().silhouette);
    EXPECT_FALSE(missing.artwork().vector);
    // The unreadable picture is still handed on, so only the missing one is replaced by the
    // circle's disc.
    EXPECT_EQ(unreadable.artwork().vector, unreadable.vector());
    EXPECT_EQ(unreadable.hangingArtwork().vector, unreadable.vector());
    EXPECT_FALSE(unreadable.hangingArtwork().drawRegion);
}

TEST_F(SVGCharmTest, ArtworkIsTheWholePictureAndHangingArtworkItsSplit) {
    // The bead count in the row has to match the two beads drawn in the picture, which the size
    // check on the regions confirms.
    const SVGCharm charm(rowOf(CharmKind::gardenSpider, 2), picture(kBeaded));
    const CharmArtwork whole = charm.artwork();
    EXPECT_EQ(whole.vector, charm.vector());
    EXPECT_EQ(whole.silhouette, CharmArtwork::unitSquare());
    EXPECT_FALSE(whole.bodyRegion);
    EXPECT_TRUE(whole.beadRegions.empty());
    EXPECT_FALSE(whole.drawRegion);

    const auto regions = charm.regions();
    ASSERT_TRUE(regions);
    ASSERT_EQ(regions->beads.size(), 2u);
    const CharmArtwork hanging = charm.hangingArtwork();
    EXPECT_EQ(hanging.vector, charm.vector());
    EXPECT_EQ(hanging.bodyRegion, regions->body);
    EXPECT_EQ(hanging.beadRegions, regions->beads);
    // The row has beads, so this is the region without a margin at the top, which keeps the lowest
    // bead and the cord out of the body's drawing.
    EXPECT_EQ(hanging.drawRegion, charm.drawRegion(regions->body));
    EXPECT_EQ(charm.beads().size(), 2u);
}

TEST_F(SVGCharmTest, DrawRegionAroundTheBody) {
    const Rect body{0.3, 0.4, 0.4, 0.5};
    // No picture is needed, because the draw region depends only on the body passed in and on the
    // row's bead and cord settings.
    const SVGCharm bare(rowOf(CharmKind::gardenSpider), nullptr);
    const SVGCharm beaded(rowOf(CharmKind::gardenSpider, 1), nullptr);
    const SVGCharm corded(rowOf(CharmKind::gardenSpider, 0, true), nullptr);
    const Rect withMargin = bare.drawRegion(body);
    // The margin is 0.02 on each side: x goes from 0.3 to 0.28, and the width grows by twice that,
    // from 0.4 to 0.44.
    EXPECT_NEAR(withMargin.x, 0.28, 1e-12);
    EXPECT_NEAR(withMargin.y, 0.38, 1e-12);
    EXPECT_NEAR(withMargin.width, 0.44, 1e-12);
    EXPECT_NEAR(withMargin.height, 0.54, 1e-12);
    // Beads or a drawn cord above the body: the region starts at the body's top.
    for (const SVGCharm* charm : {&beaded, &corded}) {
        const Rect tight = charm->drawRegion(body);
        EXPECT_EQ(tight.y, body.y);
        // Only the bottom margin is left: 0.5 + 0.02.
        EXPECT_NEAR(tight.height, 0.52, 1e-12);
        EXPECT_NEAR(withMargin.height - tight.height, 0.02, 1e-12);
    }
    // A body touching the square's edge is clipped to the square.
    const Rect edge = bare.drawRegion({0, 0.01, 1, 0.99});
    EXPECT_EQ(edge.x, 0);
    EXPECT_EQ(edge.y, 0);
    EXPECT_EQ(edge.width, 1);
    EXPECT_EQ(edge.height, 1);
}

TEST(SVGCharmBeadsTests, BeadsInCharmRadii) {
    CharmArtworkRegions regions;
    regions.body = {0.3, 0.4, 0.4, 0.5};        // scale 2 ÷ 0.5 = 4
    regions.knotY = 0.4;                        // top inset 1, knot inset min(1, max(0.12, 1)) = 1
    regions.beads = {{0.45, 0.3, 0.1, 0.1},     // centre 0.05 above the body's top
                     {0.495, 0.2, 0.01, 0.01}}; // a tiny one
    const auto beads = SVGCharm::beadsFrom(regions, std::nullopt, 2.6);
    ASSERT_EQ(beads.size(), 2u);
    EXPECT_NEAR(beads[0].size.width, 0.4, 1e-12);
    EXPECT_NEAR(beads[0].size.height, 0.4, 1e-12);
    // The bead's centre is at 0.35 and the body's top at 0.4, so the offset is 0.05 × 4 = 0.2
    // radii.
    EXPECT_NEAR(beads[0].offset, 0.2, 1e-12);
    EXPECT_NEAR(beads[0].mass, 0.1248, 1e-12);
    // The top inset and the knot inset are both 1 here, so nothing lies between the knot and the
    // body's top.
    EXPECT_EQ(beads[0].topAboveKnot, 0);
    // At scale 4 this bead measures only 0.04 × 0.04 radii, so its mass falls below the floor and
    // is raised to it.
    EXPECT_EQ(beads[1].mass, 0.05) << "never lighter than 0.05";

    // A hook connector lifts the beads by its rise; a knot below the top lifts them further.
    const CharmArtworkRegions::Hook hook{0.3, 0.32, 0.38, 0.5, 0};
    const auto connector = SVGCharm::connectorFrom(regions, CharmAnchors::Entry{}, 2.6);
    EXPECT_FALSE(connector) << "no hook anywhere";
    regions.hook = hook;
    const auto hooked = SVGCharm::connectorFrom(regions, std::nullopt, 2.6);
    ASSERT_TRUE(hooked);
    regions.knotY = 0.65; // cord inset 0, knot inset 0.12, top 0.88
    const auto lifted = SVGCharm::beadsFrom(regions, hooked, 2.6);
    // The three parts add up in radii: the bead's own 0.2, the connector's rise times the scale of
    // 4, and the 0.88 from the knot up to the body's top.
    EXPECT_NEAR(lifted[0].offset, 0.2 + hooked->connector.rise * 4 + 0.88, 1e-12);
    // The rise is left out here, since this is only the top inset less the knot inset: 1 − 0.12.
    EXPECT_NEAR(lifted[0].topAboveKnot, 0.88, 1e-12);

    // The scale is 2 ÷ the body's longer side, so a body without size has to be turned away before
    // the division.
    regions.body = {0.5, 0.5, 0, 0};
    EXPECT_TRUE(SVGCharm::beadsFrom(regions, std::nullopt, 2.6).empty()) << "a degenerate body";
    EXPECT_TRUE(SVGCharm::beadsFrom(std::nullopt, std::nullopt, 2.6).empty());
}

TEST(SVGCharmHookTests, ShippedHookFirstThenTheSplitters) {
    CharmArtworkRegions regions;
    regions.body = {0.15, 0.2, 0.7, 0.7};
    // The two hooks differ in every number. In particular the centre is 0.52 here and 0.5 in the
    // shipped one, which shows below which hook was used.
    regions.hook = CharmArtworkRegions::Hook{0.1, 0.12, 0.3, 0.52, 0};
    CharmAnchors::Entry shipped;
    shipped.hook = CharmAnchors::Hook{0.05, 0.07, 0.35, 0.5, 0.05};
    const auto fromShipped = SVGCharm::connectorFrom(regions, shipped, 3.5);
    ASSERT_TRUE(fromShipped);
    // The mass of 3.5 lies in the medium class, so the connector must equal one built directly
    // from the converted hook and that weight.
    EXPECT_EQ(fromShipped->connector,
              HookConnector(shipped.hook->regionsHook(), regions.body, HookConnector::Weight::medium));
    EXPECT_EQ(fromShipped->body, regions.body);
    // An entry without a hook falls back to the splitter's hook.
    const auto fromSplitter = SVGCharm::connectorFrom(regions, CharmAnchors::Entry{}, 3.5);
    ASSERT_TRUE(fromSplitter);
    EXPECT_EQ(fromSplitter->connector.centreX, 0.52);
    // Having no entry at all gives the same result as having an entry without a hook.
    EXPECT_EQ(SVGCharm::connectorFrom(regions, std::nullopt, 3.5), fromSplitter);
    EXPECT_FALSE(SVGCharm::connectorFrom(std::nullopt, shipped, 3.5)) << "no regions, no connector";
}

TEST(SVGCharmHookTests, WhereTheRopeMeetsAndLeaves) {
    CharmArtworkRegions regions;
    regions.body = {0.2, 0.2, 0.6, 0.5}; // s = 0.6, centre (0.5, 0.45)
    CharmAnchors::Entry anchors;
    anchors.topAnchor = CharmAnchors::Point{0.5, 0.21};
    anchors.topDepth = 0.03;
    anchors.bottomExit = CharmAnchors::Point{0.56, 0.7};
    // Measured upwards from the body's centre: 2 × 0.24 ÷ 0.6 = 0.8 radii.
    EXPECT_NEAR(*SVGCharm::ropeMeetsInsetFrom(regions, anchors), 2 * (0.45 - 0.21) / 0.6, 1e-12);
    // A depth is a plain length, so it is only scaled: 2 × 0.03 ÷ 0.6 = 0.1.
    EXPECT_NEAR(*SVGCharm::ropeMeetsDepthFrom(regions, anchors), 0.1, 1e-12);

    struct Case {
        std::optional<double> depth;
        double lift;
    };
    // The lift is half the depth, so 0.02 gives 0.01. Half of 0.5 would be 0.25, far more than
    // 0.06 × 0.6 = 0.036, so the limit applies. No depth means no lift.
    const Case cases[] = {{std::nullopt, 0}, {0.02, 0.01}, {0.5, 0.036}}; // lift stops at 0.06 × s
    for (const Case& c : cases) {
        anchors.bottomDepth = c.depth;
        const auto offset = SVGCharm::ropeLeavesOffsetFrom(regions, anchors);
        ASSERT_TRUE(offset);
        EXPECT_NEAR(offset->x, 2 * 0.06 / 0.6, 1e-12);
        // y grows downwards, so the lift is subtracted and moves the exit up into the body. With a
        // lift of 0.01 this is 2 × 0.24 ÷ 0.6 = 0.8.
        EXPECT_NEAR(offset->y, 2 * (0.7 - c.lift - 0.45) / 0.6, 1e-12);
    }

    CharmAnchors::Entry none;
    EXPECT_FALSE(SVGCharm::ropeMeetsInsetFrom(regions, none));
    EXPECT_FALSE(SVGCharm::ropeMeetsDepthFrom(regions, none));
    EXPECT_FALSE(SVGCharm::ropeLeavesOffsetFrom(regions, none));
    EXPECT_FALSE(SVGCharm::ropeMeetsInsetFrom(regions, std::nullopt));
    // The anchors are complete at this point, so only the body without size can make these results
    // empty. Dividing by its side of 0 would give no usable offset.
    regions.body = {0.5, 0.5, 0, 0};
    EXPECT_FALSE(SVGCharm::ropeMeetsInsetFrom(regions, anchors));
    EXPECT_FALSE(SVGCharm::ropeMeetsDepthFrom(regions, anchors));
    EXPECT_FALSE(SVGCharm::ropeLeavesOffsetFrom(regions, anchors));
}

TEST(SVGArtworkSourceTests, FindsFilesByTheirCatalogueNames) {
    test::TemporaryFolder folder;
    const auto name = *CollectionCharmCatalog::sourceFileName(CharmKind::gardenSpider);
    // The catalogue name may contain a subfolder, which has to exist before the file can be
    // written.
    std::filesystem::create_directories((folder.path() / name).parent_path());
    test::writeFile(folder.path() / name, kStubbed);
    const auto source = SVGArtworkSource::directory(folder.path());
    EXPECT_EQ(source.directory(), folder.path());
    const auto first = source.vectorImage(CharmKind::gardenSpider);
    const auto second = source.vectorImage(CharmKind::gardenSpider);
    ASSERT_TRUE(first && second);
    // The pointers are compared, not the pictures: both calls read the same file but must not
    // share one object.
    EXPECT_NE(first, second) << "a new picture on each call";
    EXPECT_EQ(first->source().path, folder.path() / name);
    EXPECT_FALSE(source.vectorImage(CharmKind::barnOwl)) << "a missing file";
    EXPECT_EQ(SVGArtworkSource::resolveDefault(), SVGArtworkSource::resolveDefault());
    EXPECT_NE(SVGArtworkSource::resolveDefault(), source);
    EXPECT_EQ(SVGArtworkSource::resolveDefault().directory()->filename(), "Charms");
}

} // namespace
