/*
 * These tests cover two ways to get a charm's anchor record: decoding it from the JSON anchor
 * document, and measuring it from a picture. The decoding tests parse one literal document, or
 * edited copies of it, and check that a fault in a single entry rejects the document whole. The
 * measuring tests write small SVG files, wrap them in an SVGCharm and compare the measured entry
 * with the shapes drawn. MeasuredAnchors keeps results per kind in state shared across tests, so
 * the fixture resets it before and after each one.
 */
#include "Models/Charms/CharmAnchors.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/MeasuredAnchors.h"
#include "Models/Charms/SVGCharm.h"
#include "Utilities/RasterTestSupport.h"
#include "Utilities/VectorImage.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

// Each entry covers a different shape of input: dewyWeb fills in the optional members and adds an
// extra one, gardenSpider has an explicit null hook, spiderDuo leaves the optional members out,
// and notAKind uses a key that no charm kind has. The edits below address the first two by name,
// so renaming them breaks those cases.
const char* kDocument = R"({
  "version": 2,
  "tolerance": 0.004,
  "charms": {
    "dewyWeb": {
      "attachment": "ring", "hasHook": true,
      "body": {"x": 0.1, "y": 0.2, "width": 0.8, "height": 0.7},
      "topAnchor": {"x": 0.5, "y": 0.05}, "topDepth": 0.02,
      "bottomExit": {"x": 0.5, "y": 0.9}, "bottomDepth": 0,
      "connectorAnchor": {"x": 0.5, "y": 0.08},
      "hook": {"barTop": 0.05, "eyeTop": 0.08, "eyeBottom": 0.15, "centreX": 0.5, "slotWidth": 0},
      "measurementMode": "override", "overriddenFields": ["hook"], "overrideReason": "thin ring",
      "reviewNote": "checked", "reviewer": "a field of our own"
    },
    "gardenSpider": {"attachment": "top", "hasHook": false, "measurementMode": "auto", "hook": null},
    "spiderDuo": {"attachment": "ownRope", "hasHook": false, "measurementMode": "auto"},
    "notAKind": {"attachment": "top", "hasHook": false, "measurementMode": "auto"}
  }
})";

// Parses afresh on each call, so a caller may edit the result without affecting the next case.
Json document() {
    return Json::parse(kDocument);
}

// Besides the plain values this fixes three lenient points: the unknown member "reviewer" does not
// stop the load, an integer is accepted where a double is stored, and a null or missing optional
// member reads as no value.
TEST(CharmAnchorsTests, ReadsTheWholeDocument) {
    const auto anchors = CharmAnchors::decode(kDocument);
    ASSERT_TRUE(anchors);
    EXPECT_EQ(anchors->version, 2);
    EXPECT_EQ(anchors->tolerance, 0.004);
    // Four, not three: the entry under notAKind is kept, because keys are not checked against the
    // charm kinds when decoding.
    ASSERT_EQ(anchors->charms.size(), 4u);
    const auto& web = anchors->charms.at("dewyWeb");
    EXPECT_EQ(web.attachment, CharmAnchors::Attachment::ring);
    EXPECT_TRUE(web.hasHook);
    EXPECT_EQ(web.body, (CharmAnchors::Box{0.1, 0.2, 0.8, 0.7}));
    EXPECT_EQ(web.topAnchor, (CharmAnchors::Point{0.5, 0.05}));
    EXPECT_EQ(web.topDepth, 0.02);
    EXPECT_EQ(web.bottomDepth, 0) << "an integer where a double is expected";
    EXPECT_EQ(web.hook, (CharmAnchors::Hook{0.05, 0.08, 0.15, 0.5, 0}));
    // The anchor hook converts to the artwork's hook type with its five numbers unchanged and in
    // the same order.
    EXPECT_EQ(web.hook->regionsHook(), (CharmArtworkRegions::Hook{0.05, 0.08, 0.15, 0.5, 0}));
    EXPECT_EQ(web.measurementMode, CharmAnchors::MeasurementMode::override);
    EXPECT_EQ(web.overriddenFields, std::vector<std::string>{"hook"});
    EXPECT_EQ(web.overrideReason, "thin ring");
    EXPECT_EQ(web.reviewNote, "checked");
    const auto& spider = anchors->charms.at("gardenSpider");
    EXPECT_FALSE(spider.hook) << "a null hook is no hook";
    EXPECT_FALSE(spider.body);
    EXPECT_EQ(spider.measurementMode, CharmAnchors::MeasurementMode::automatic);
    EXPECT_EQ(anchors->charms.at("spiderDuo").attachment, CharmAnchors::Attachment::ownRope);
    // Writing the record out and reading it back must give an equal record, so a member added to
    // only one of toJson and fromJson shows up here once the document sets it.
    EXPECT_EQ(CharmAnchors::fromJson(anchors->toJson()), *anchors);
}

// A document loads whole or not at all: decode gives no value even when just one of the four
// entries is wrong. This keeps a caller from working with a partly read set of anchors.
TEST(CharmAnchorsTests, AnyFaultFailsTheWholeDocument) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        bool loads;
    };
    // Most rows break one thing, and the rows marked true show what is tolerated. The tolerance
    // must be present but its size is not checked, so 17 loads. The version must be an integer
    // that fits a signed 64-bit number: 18446744073709551615 is 2^64 - 1, which only fits
    // unsigned, so it is refused.
    const Case cases[] = {
        {"unchanged", [](Json&) {}, true},
        {"an unknown attachment", [](Json& d) { d["charms"]["gardenSpider"]["attachment"] = "loop"; }, false},
        {"no measurement mode", [](Json& d) { d["charms"]["gardenSpider"].erase("measurementMode"); }, false},
        {"an unknown mode", [](Json& d) { d["charms"]["gardenSpider"]["measurementMode"] = "manual"; },
         false},
        {"no hasHook", [](Json& d) { d["charms"]["gardenSpider"].erase("hasHook"); }, false},
        {"hasHook as a number", [](Json& d) { d["charms"]["gardenSpider"]["hasHook"] = 1; }, false},
        {"a fractional version", [](Json& d) { d["version"] = 2.5; }, false},
        {"a version as text", [](Json& d) { d["version"] = "2"; }, false},
        {"a version beyond 64 bits", [](Json& d) { d["version"] = 18446744073709551615ULL; }, false},
        {"any tolerance", [](Json& d) { d["tolerance"] = 17; }, true},
        {"no tolerance", [](Json& d) { d.erase("tolerance"); }, false},
        {"no charms", [](Json& d) { d.erase("charms"); }, false},
        {"charms as a list", [](Json& d) { d["charms"] = Json::array(); }, false},
        {"a hook missing a member", [](Json& d) { d["charms"]["dewyWeb"]["hook"].erase("slotWidth"); },
         false},
        {"a point as text", [](Json& d) { d["charms"]["dewyWeb"]["topAnchor"]["x"] = "0.5"; }, false},
        {"a depth as text", [](Json& d) { d["charms"]["dewyWeb"]["topDepth"] = "deep"; }, false},
        {"overridden fields not strings", [](Json& d) { d["charms"]["dewyWeb"]["overriddenFields"] = {1}; },
         false},
        {"a null optional", [](Json& d) { d["charms"]["dewyWeb"]["body"] = nullptr; }, true},
        {"an unknown top-level key", [](Json& d) { d["generator"] = "tools"; }, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one edit cannot hide or cause the failure of the
        // next.
        Json json = document();
        c.edit(json);
        EXPECT_EQ(CharmAnchors::decode(json.dump()).has_value(), c.loads) << c.name;
    }
    // The cases above are all well-formed JSON with wrong content. These two are not JSON at all,
    // a text cut short and an empty one, and must also give no value.
    EXPECT_FALSE(CharmAnchors::decode("{\"version\": 2,"));
    EXPECT_FALSE(CharmAnchors::decode(""));
}

// Optional members without a value are omitted rather than written as null. Attachment, hasHook
// and measurementMode are written even at their defaults, since decoding refuses an entry that
// lacks hasHook or measurementMode.
TEST(CharmAnchorsTests, AbsentMembersAreLeftOut) {
    CharmAnchors::Entry entry;
    entry.topAnchor = CharmAnchors::Point{0.5, 0.1};
    const Json json = entry.toJson();
    EXPECT_EQ(json, Json::parse(R"({"attachment": "top", "hasHook": false, "topAnchor": {"x": 0.5, "y": 0.1},
                                    "measurementMode": "auto"})"));
    EXPECT_EQ(CharmAnchors::Entry::fromJson(json), entry);
}

// Measurement of synthetic pictures; each test starts from an empty measured-anchor cache.
class MeasureTest : public testing::Test {
protected:
    // Needed because several tests use the same kind, and a result kept from an earlier one would
    // be returned in place of a new measurement.
    void SetUp() override { MeasuredAnchors::reset(); }
    // Leaves nothing measured from a synthetic picture behind for other tests in the same process.
    void TearDown() override { MeasuredAnchors::reset(); }

    // Builds a charm with the real catalogue row of the kind but a picture made from the given SVG
    // body. The canvas is 320 by 320, so a coordinate divided by 320 is the expected unit value.
    // The counter gives each picture its own file name within the test's folder.
    SVGCharm charm(CharmKind kind, const std::string& body) {
        const auto picture = test::pictureOf(folder_, "m" + std::to_string(++count_) + ".svg",
                                             test::svgDocument(320, 320, body));
        return SVGCharm(*CollectionCharmCatalog::entry(kind), picture);
    }

    test::TemporaryFolder folder_;
    int count_ = 0;
};

// A charm that hangs by its own cord gets an entry with nothing but the attachment set, so a null
// picture is enough. Any other kind needs ink to measure: the same null picture on gardenSpider
// gives no entry.
TEST_F(MeasureTest, AnOwnCordCharmNeedsNoPicture) {
    const SVGCharm duo(*CollectionCharmCatalog::entry(CharmKind::spiderDuo), nullptr);
    const auto entry = CharmAnchors::measure(duo);
    ASSERT_TRUE(entry);
    CharmAnchors::Entry expected;
    expected.attachment = CharmAnchors::Attachment::ownRope;
    EXPECT_EQ(*entry, expected);
    EXPECT_FALSE(
        CharmAnchors::measure(SVGCharm(*CollectionCharmCatalog::entry(CharmKind::gardenSpider), nullptr)));
}

// The stem covers y 30 to 50 and the body 50 to 290, both centred on x 160. The top anchor is
// therefore at 30/320 = 0.094, the bottom exit at 290/320 = 0.906, and the unbroken ink between
// them is 260/320 = 0.8125 deep.
TEST_F(MeasureTest, AStraightBodyLeavesOnItsAxis) {
    const SVGCharm c =
        charm(CharmKind::gardenSpider, "<rect x='157' y='30' width='6' height='20' fill='#402010'/>"
                                       "<rect x='80' y='50' width='160' height='240' fill='#30a040'/>");
    const auto regions = c.regions();
    ASSERT_TRUE(regions);
    const auto entry = CharmAnchors::measure(c);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->attachment, CharmAnchors::Attachment::top);
    EXPECT_FALSE(entry->hasHook);
    EXPECT_FALSE(entry->hook);
    EXPECT_FALSE(entry->connectorAnchor);
    const Rect& body = regions->body;
    EXPECT_EQ(entry->body, (CharmAnchors::Box{body.x, body.y, body.width, body.height}));
    ASSERT_TRUE(entry->topAnchor && entry->topDepth);
    // The x must equal the body's middle exactly, as it is taken from the regions. The y comes
    // from finding the edge of the ink, so it is allowed to be off by 2/320.
    EXPECT_EQ(entry->topAnchor->x, body.midX());
    EXPECT_NEAR(entry->topAnchor->y, 30.0 / 320, 2.0 / 320);
    ASSERT_TRUE(entry->bottomExit && entry->bottomDepth);
    EXPECT_EQ(entry->bottomExit->x, body.midX());
    EXPECT_NEAR(entry->bottomExit->y, 290.0 / 320, 2.0 / 320);
    EXPECT_NEAR(*entry->topDepth, 260.0 / 320, 3.0 / 320) << "one stretch of ink down the axis";
    EXPECT_EQ(entry->measurementMode, CharmAnchors::MeasurementMode::automatic);
}

TEST_F(MeasureTest, ARaggedBottomLeavesFromTheLowestInk) {
    // A notch under the axis; the lowest central ink is a leg to the left of it.
    const SVGCharm c =
        charm(CharmKind::gardenSpider, "<rect x='157' y='30' width='6' height='20' fill='#402010'/>"
                                       "<rect x='100' y='50' width='120' height='150' fill='#30a040'/>"
                                       "<rect x='128' y='200' width='12' height='90' fill='#30a040'/>");
    const auto entry = CharmAnchors::measure(c);
    ASSERT_TRUE(entry && entry->bottomExit);
    // The leg spans x 128 to 140, so its middle is 134/320 = 0.419, clearly away from the axis at
    // 0.5. The wider block ends at y 200, and an exit taken there would give 0.625 instead of
    // 0.906.
    EXPECT_NEAR(entry->bottomExit->x, 134.0 / 320, 2.0 / 320);
    EXPECT_NEAR(entry->bottomExit->y, 290.0 / 320, 2.0 / 320);
}

// The two bars span x 100 to 220, which puts the middle at 160, inside the empty gap from 150 to
// 170. With no ink in that column there is neither a top anchor nor a depth, yet the measurement
// as a whole still succeeds.
TEST_F(MeasureTest, NoInkOnTheAxis) {
    const SVGCharm c =
        charm(CharmKind::gardenSpider, "<rect x='100' y='50' width='50' height='240' fill='#30a040'/>"
                                       "<rect x='170' y='50' width='50' height='200' fill='#30a040'/>");
    const auto entry = CharmAnchors::measure(c);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->topAnchor);
    EXPECT_FALSE(entry->topDepth);
}

// The ring has radius 24 and a stroke of 12, so its ink runs from 18 to 30 around y 60. It covers
// y 30 to 90 and touches the body at 90, with the hole between y 42 and 78.
TEST_F(MeasureTest, AHookedCharmHangsFromARing) {
    const SVGCharm c = charm(
        CharmKind::dewyWeb, "<circle cx='160' cy='60' r='24' fill='none' stroke='#c0a030' stroke-width='12'/>"
                            "<rect x='100' y='90' width='120' height='200' fill='#30a040'/>");
    const auto regions = c.regions();
    ASSERT_TRUE(regions && regions->hook);
    const auto entry = CharmAnchors::measure(c);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->attachment, CharmAnchors::Attachment::ring);
    EXPECT_TRUE(entry->hasHook);
    const auto& h = *regions->hook;
    EXPECT_EQ(entry->hook, (CharmAnchors::Hook{h.barTop, h.eyeTop, h.eyeBottom, h.centreX, h.slotWidth}));
    // The connector sits at the top of the ring's hole, centred on the hook, where a cord passed
    // through it would bear.
    EXPECT_EQ(entry->connectorAnchor, (CharmAnchors::Point{h.centreX, h.eyeTop}));
    // With no shipped entry the connector, beads and rope geometry come from this record.
    EXPECT_EQ(c.anchors(),
              CharmAnchors::entry(CharmKind::dewyWeb) ? CharmAnchors::entry(CharmKind::dewyWeb) : entry);
}

// A failed measurement is remembered too. The blank picture yields no body, and from then on the
// kind has no measured entry until reset, even though measuring the second picture directly
// succeeds.
TEST_F(MeasureTest, TheFirstMeasurementOfAKindIsKept) {
    const std::string blank = test::svgDocument(320, 320, "");
    const auto path = test::writeFile(folder_.path() / "blank.svg", blank);
    const auto entry = *CollectionCharmCatalog::entry(CharmKind::gardenSpider);
    const SVGCharm empty(entry, std::make_shared<VectorImage>(VectorImage::Source::file(path)));
    EXPECT_FALSE(CharmAnchors::measure(empty)) << "no body";
    EXPECT_FALSE(MeasuredAnchors::entry(empty));
    // The kind's record is decided: a later, drawable picture of the same kind is not measured.
    test::writeFile(
        path, test::svgDocument(320, 320, "<rect x='80' y='50' width='160' height='240' fill='#30a040'/>"));
    // A second VectorImage on the same path is made after the file was rewritten, so it has the
    // drawable content.
    const SVGCharm drawn(entry, std::make_shared<VectorImage>(VectorImage::Source::file(path)));
    EXPECT_TRUE(CharmAnchors::measure(drawn));
    EXPECT_FALSE(MeasuredAnchors::entry(drawn));
    MeasuredAnchors::reset();
    EXPECT_TRUE(MeasuredAnchors::entry(drawn));
}

} // namespace
