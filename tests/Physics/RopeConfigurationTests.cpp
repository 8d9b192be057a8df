/*
 * Checks the numbers a rope is built from: the standard record, the layout constants, the tuning
 * by style, time of day and motion, and the fit to a canvas. Tuning through applying starts from
 * the standard values and keeps the receiver's geometry, while fitted derives the geometry from
 * the canvas height and returns a record that is already tuned. Most expected values are worked
 * out by hand, with exact comparison where the arithmetic itself is being pinned.
 */
#include "Physics/RopeConfiguration.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {
// Uses the thread, afternoon and full motion combination, which applying leaves equal to the
// standard record, so differences between fits come from the size arguments alone.
RopeConfiguration fit(Size size, double charmSize = 1, double ropeLength = 1,
                      std::optional<double> canvasRopeLength = std::nullopt) {
    return RopeConfiguration::fitted(size, RopeStyle::thread, RopeTimeProfile::afternoon, charmSize, ropeLength,
                                     canvasRopeLength, RopeMotion::full);
}
} // namespace

TEST(RopeConfigurationTests, StandardValuesAndDerivedMeasures) {
    const RopeConfiguration& s = RopeConfiguration::standard();
    // Compares addresses: standard() has to hand out one shared object, not a fresh copy per call.
    EXPECT_EQ(&s, &RopeConfiguration::standard());
    EXPECT_EQ(s.segmentCount, 20);
    EXPECT_EQ(s.pointCount(), 21);
    EXPECT_EQ(s.fixedTimeStep, 0.004166666666666667);
    EXPECT_EQ(s.totalLength(), 220);
    EXPECT_EQ(s.charmReference(), 220);
    // Until charmUnit and slackBelow are set, both measures derive from the total length of 20 ×
    // 11 = 220, which makes the headroom about 95.65.
    EXPECT_EQ(s.charmHeadroom(), RopeConfiguration::Layout::tailFraction * 220 / 0.69);
    EXPECT_EQ(s.anchor({300, 500}), (Point{150, 5}));

    RopeConfiguration set = s;
    set.charmUnit = 100;
    set.slackBelow = 33;
    set.anchorHeight = 7;
    EXPECT_EQ(set.charmReference(), 100);
    EXPECT_EQ(set.charmHeadroom(), 33);
    EXPECT_EQ(set.anchor({300, 500}), (Point{150, 7}));
}

TEST(RopeConfigurationTests, LayoutConstantsAreComputedAsWritten) {
    // This is not the double nearest to 0.3, so a literal 0.3 in its place would fail the exact
    // comparison.
    EXPECT_EQ(RopeConfiguration::Layout::tailFraction, 0.30000000000000004);
    EXPECT_EQ(RopeConfiguration::Layout::canvasScale(1, 1), 1.0);
    EXPECT_EQ(RopeConfiguration::Layout::anchor({200, 1000}), (Point{100, 10}));
    EXPECT_EQ(RopeConfiguration::Layout::charmScale(0), 1.0);
    EXPECT_EQ(RopeConfiguration::Layout::charmScale(1), 1.0);
    EXPECT_EQ(RopeConfiguration::Layout::charmScale(2), 0.92);
    EXPECT_EQ(RopeConfiguration::Layout::charmScale(3), 0.82);
    EXPECT_EQ(RopeConfiguration::Layout::charmScale(4), 0.82);
}

// Nodes are spread evenly and rounded down: three charms on 20 segments fall at 6.67, 13.33 and
// 20, giving 6, 13 and 20. Counts of 0 and -3 act as one charm, and 5 acts as four.
TEST(RopeConfigurationTests, AttachmentNodesForZeroToFiveCharms) {
    struct Case {
        int count;
        std::vector<int> nodes;
    } cases[] = {
        {0, {20}}, {1, {20}}, {2, {10, 20}}, {3, {6, 13, 20}}, {4, {5, 10, 15, 20}}, {5, {5, 10, 15, 20}},
        {-3, {20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RopeConfiguration::Layout::attachments(c.count, 20), c.nodes) << c.count;
    }
    // On a short rope every charm still gets its own node below the anchor.
    EXPECT_EQ(RopeConfiguration::Layout::attachments(4, 4), (std::vector<int>{1, 2, 3, 4}));
}

TEST(RopeConfigurationTests, ApplyingWorkedValues) {
    const RopeConfiguration& s = RopeConfiguration::standard();
    EXPECT_EQ(s.applying(RopeStyle::thread, RopeTimeProfile::afternoon, RopeMotion::full), s);
    EXPECT_NEAR(s.applying(RopeStyle::thread, RopeTimeProfile::night, RopeMotion::full).damping, 0.9987, 1e-12);
    EXPECT_NEAR(s.applying(RopeStyle::thread, RopeTimeProfile::afternoon, RopeMotion::reduced).damping, 0.996,
                1e-12);

    const RopeConfiguration neon = s.applying(RopeStyle::neon, RopeTimeProfile::night, RopeMotion::full);
    EXPECT_NEAR(neon.gravity, 2440, 1e-9);
    EXPECT_NEAR(neon.restSpeed, 4.4, 1e-12);
    EXPECT_NEAR(neon.initialAngle, 0.38 * 0.88, 1e-12);
    EXPECT_EQ(neon.constraintIterations, 224);
    EXPECT_EQ(neon.stretchPasses, 224);
    EXPECT_EQ(neon.maxStretchRatio, 1.03);

    const RopeConfiguration reduced = s.applying(RopeStyle::goldChain, RopeTimeProfile::morning, RopeMotion::reduced);
    EXPECT_EQ(reduced.throwScale, 0.55);
    // Applying the same tuning twice must change nothing, or repeated style changes would drift.
    EXPECT_EQ(reduced.applying(RopeStyle::goldChain, RopeTimeProfile::morning, RopeMotion::reduced), reduced);
    // Retuning an already tuned record starts again from the standard: nothing compounds.
    EXPECT_EQ(reduced.applying(RopeStyle::neon, RopeTimeProfile::night, RopeMotion::full), neon);

    // Fields outside the tuning are the receiver's.
    RopeConfiguration custom = s;
    custom.segmentLength = 3;
    custom.framesBeforeSleep = 7;
    custom.anchorHeight = 9;
    const RopeConfiguration tuned = custom.applying(RopeStyle::leather, RopeTimeProfile::night, RopeMotion::full);
    EXPECT_EQ(tuned.segmentLength, 3);
    EXPECT_EQ(tuned.framesBeforeSleep, 7);
    EXPECT_EQ(tuned.anchorHeight, 9);
}

TEST(RopeConfigurationTests, FittedWorkedValues) {
    // At height 420 the unit is 0.69 × 420 = 289.8, a segment is 289.8 / 20 = 14.49, the anchor
    // sits at 1% or 4.2, and 420 - 4.2 - 289.8 leaves 126 below. Heights under 40 are measured as
    // 40, hence 27.6 and 0.4, but the slack still uses the real height and stops at 0.
    struct Case {
        const char* name;
        double height;
        double ropeLength;
        double charmUnit;
        double segmentLength;
        double anchorHeight;
        double slackBelow;
    } cases[] = {
        {"default canvas", 420, 1, 289.8, 14.49, 4.2, 126},
        {"floor of the unit", 30, 1, 27.6, 1.38, 0.4, 2.0},
        {"no room below", 20, 1, 27.6, 1.38, 0.4, 0},
        {"short rope uses the whole height", 420, 0.5, 289.8, 7.245, 4.2, 270.9},
        {"empty canvas", 0, 1, 27.6, 1.38, 0.4, 0},
        {"negative canvas", -50, 1, 27.6, 1.38, 0.4, 0},
    };
    for (const auto& c : cases) {
        const RopeConfiguration f = fit({300, c.height}, 1, c.ropeLength);
        EXPECT_NEAR(f.charmUnit, c.charmUnit, 1e-9) << c.name;
        EXPECT_NEAR(f.segmentLength, c.segmentLength, 1e-9) << c.name;
        EXPECT_NEAR(f.anchorHeight, c.anchorHeight, 1e-9) << c.name;
        EXPECT_NEAR(f.slackBelow, c.slackBelow, 0.05) << c.name;
        EXPECT_GE(f.slackBelow, 0) << c.name;
        EXPECT_EQ(f.segmentCount, 20) << c.name;
        EXPECT_EQ(f.charmSizeScale, 1) << c.name;
    }
    EXPECT_NEAR(RopeConfiguration::Layout::canvasScale(1, 0.5), 0.655, 1e-12);
}

TEST(RopeConfigurationTests, FittedCanvasLengthScalesTheUnitOnly) {
    const RopeConfiguration plain = fit({300, 420});
    const RopeConfiguration longer = fit({300, 420}, 1, 1, 1.5);
    // The canvas scale grows by 0.69 × 0.5, so the unit shrinks; the segment still follows the rope length.
    const double unit = 420 / (RopeConfiguration::Layout::tailFraction + 0.69 * 1.5 + 0.01);
    // The scale is 0.3 + 1.035 + 0.01 = 1.345, so the unit is about 215.5 and a segment about
    // 10.77, against 14.49 for the plain fit.
    EXPECT_NEAR(longer.charmUnit, 0.69 * unit, 1e-9);
    EXPECT_NEAR(longer.segmentLength, 1 * (0.69 * unit) / 20, 1e-12);
    EXPECT_LT(longer.segmentLength, plain.segmentLength);
    // Leaving the canvas length out is the same as passing 1.
    EXPECT_EQ(fit({300, 420}, 1, 1, 1.0), plain);
}

TEST(RopeConfigurationTests, FittedIsTunedAndSurvivesNonFiniteCanvas) {
    const RopeConfiguration f = RopeConfiguration::fitted({300, 420}, RopeStyle::neon, RopeTimeProfile::night, 1.2, 1,
                                                          std::nullopt, RopeMotion::reduced);
    EXPECT_NEAR(f.gravity, 2440, 1e-9);
    EXPECT_EQ(f.throwScale, 0.55);
    EXPECT_EQ(f.charmSizeScale, 1.2);

    // A NaN height has to end at the same floor as an empty canvas, 27.6 / 20 = 1.38 per segment,
    // because a NaN segment length would spread to every node placed with it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RopeConfiguration broken = fit({nan, nan});
    EXPECT_NEAR(broken.segmentLength, 1.38, 1e-12);
    EXPECT_EQ(broken.slackBelow, 0);
}
