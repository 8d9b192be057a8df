/*
 * Checks what the simulation hands over for drawing: snapshots, the stretch measure, and the
 * centre and angle of each charm. Most tests write node positions straight into the simulation
 * through Access and query it without stepping, so the expected values follow from plain geometry.
 * Angles are in radians with y growing downward, so π/2 points straight down and is the angle of
 * an upright charm.
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace tovrel;
using namespace tovrel::test;

namespace {
constexpr double kHalfPi = std::numbers::pi / 2;

// Lays the nodes out along x from the anchor: `out` links to the right, then back to the left.
void fold(RopeSimulation& sim, int out) {
    auto& nodes = Access::points(sim);
    const double L = sim.configuration().segmentLength;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int k = static_cast<int>(i);
        // Neighbours stay one segment length apart, so folding shortens the chord without
        // stretching a link. With 20 links and out = 17, the last node lands at (34 - 20) * L = 14
        // L, which is 70 % of the cord.
        const double x = k <= out ? k * L : (2 * out - k) * L;
        nodes[i].position = nodes[i].previousPosition = sim.anchor() + Point{x, 0};
    }
}
} // namespace

TEST(RopeSnapshotTests, EmptySnapshotAndDerivedValues) {
    const RopeSnapshot& empty = RopeSnapshot::empty();
    EXPECT_EQ(empty.charmCenter(), (Point{}));
    EXPECT_EQ(empty.anchor(), (Point{}));
    EXPECT_EQ(empty.charmRadius(), 0);
    EXPECT_FALSE(empty.bottomCharm());
    EXPECT_EQ(empty.maximumStretch, 1);
    EXPECT_FALSE(empty.webBloom);

    RopeSnapshot pointsOnly;
    pointsOnly.points = {{1, 2}, {3, 4}};
    EXPECT_EQ(pointsOnly.charmCenter(), (Point{3, 4}));
    EXPECT_EQ(pointsOnly.anchor(), (Point{1, 2}));
    // Until a charm is placed, charmCenter() falls back to the last point; from here on the
    // placement decides both centre and radius.
    pointsOnly.charms.push_back({{9, 9}, 5, 1, 0.9, 0, 0});
    EXPECT_EQ(pointsOnly.charmCenter(), (Point{9, 9}));
    EXPECT_EQ(pointsOnly.charmRadius(), 5);
}

TEST(RopeSnapshotTests, SnapshotCarriesTheRope) {
    RopeSimulation sim = fittedRope(3);
    sim.setBeads({twoBeads()});
    sim.step(0.05);
    const RopeSnapshot shot = sim.snapshot();
    ASSERT_EQ(shot.points.size(), 21u);
    EXPECT_EQ(shot.points.back(), sim.points().back().position);
    ASSERT_EQ(shot.charms.size(), 3u);
    ASSERT_EQ(shot.beads.size(), 2u);
    EXPECT_EQ(shot.beads[0].arc, sim.beads()[0].arc);
    EXPECT_EQ(shot.beads[1].size, sim.beads()[1].size);
    EXPECT_FALSE(shot.isDragging);
    EXPECT_FALSE(shot.webBloom);
    // The bottom charm's cord ends where it enters; the others span the cord they cover.
    EXPECT_EQ(shot.charms[2].cordExit, shot.charms[2].cordEntry);
    EXPECT_LT(shot.charms[0].cordEntry, shot.charms[0].cordExit);
    EXPECT_LE(shot.charms[0].cordExit, shot.charms[1].cordEntry);
    // The bottom charm sits at the end of the rope, so its entry is the full cord length.
    EXPECT_EQ(shot.charms[2].cordEntry, sim.cordLength());
    EXPECT_EQ(shot.charmCenter(), sim.points().back().position);
    EXPECT_EQ(sim.charmCenter(), sim.points().back().position);
}

TEST(RopeSnapshotTests, MaximumStretch) {
    RopeSimulation sim = fittedRope();
    sim.resetToHanging();
    EXPECT_NEAR(sim.measuredMaximumStretch(), 1, 1e-12);
    auto& nodes = Access::points(sim);
    nodes[8].position = nodes[7].position + Point{0, 1.5 * sim.configuration().segmentLength};
    // Measured against the nominal length, whatever the reel-out.
    Access::setReelFraction(sim, 0.4);
    // The link from node 7 to node 8 is now 1.5 segments long, and the one after it only 0.5.
    // Dividing by the reeled length instead would give 1.5 / 0.4 = 3.75.
    EXPECT_NEAR(sim.measuredMaximumStretch(), 1.5, 1e-12);

    RopeConfiguration dot = RopeConfiguration::standard();
    dot.segmentCount = 0;
    // A rope without links has nothing to measure and reports the unstretched ratio of 1.
    EXPECT_EQ(RopeSimulation(dot).measuredMaximumStretch(), 1);
}

TEST(RopeSnapshotTests, ShortestTurn) {
    // The plain difference is -6, more than half a turn, so a full turn is added: 2π - 6 ≈ 0.283.
    // The sign of the result gives the direction.
    EXPECT_NEAR(RopeSimulation::shortestTurn(3.0, -3.0), 2 * std::numbers::pi - 6, 1e-12);
    EXPECT_NEAR(RopeSimulation::shortestTurn(3.0, -3.0), 0.283, 1e-3);
    EXPECT_EQ(RopeSimulation::shortestTurn(0, 2 * std::numbers::pi), 0);
    EXPECT_NEAR(RopeSimulation::shortestTurn(-3.0, 3.0), -0.283, 1e-3);
    EXPECT_NEAR(RopeSimulation::shortestTurn(1, 1.5), 0.5, 1e-12);
    // Three full turns drop out of 7π, leaving a half turn.
    EXPECT_NEAR(RopeSimulation::shortestTurn(0, 7 * std::numbers::pi), std::numbers::pi, 1e-9);
}

TEST(RopeSnapshotTests, SlackCordLeavesTheCharmUprightAndATautOneTurnsIt) {
    RopeSimulation sim = fittedRope();
    const auto slot = sim.charmLayout().slots[0];
    // With no earlier angle stored, the limit on turning per step does not apply and each call
    // returns its target at once. Otherwise the jump from π/2 to 0.3 below would be cut to 0.25
    // rad.
    Access::previousOrientations(sim).clear();

    fold(sim, 17); // the chord is 70 % of the cord's length
    EXPECT_DOUBLE_EQ(sim.settledOrientation(0.3, slot, 0), kHalfPi);
    fold(sim, 20); // straight out: the charm takes the cord's direction
    EXPECT_DOUBLE_EQ(sim.settledOrientation(0.3, slot, 0), 0.3);
    fold(sim, 19); // 90 %: still fully turned
    EXPECT_NEAR(sim.settledOrientation(0.3, slot, 0), 0.3, 1e-9);
    fold(sim, 18); // 80 %: a blend between upright and the cord
    const double blended = sim.settledOrientation(0.3, slot, 0);
    EXPECT_LT(blended, kHalfPi);
    EXPECT_GT(blended, 0.3);
}

TEST(RopeSnapshotTests, ACharmTurnsAtMostAQuarterRadianPerStep) {
    RopeSimulation sim = fittedRope();
    const auto slot = sim.charmLayout().slots[0];
    fold(sim, 20);
    Access::previousOrientations(sim) = {0.3};
    // The cord's angle jumps by π: the charm follows at 0.25 rad per step.
    const double angle = 0.3 + std::numbers::pi;
    // One step from 0.3 reaches 0.3 + 0.25 = 0.55. In the second case only 0.1 rad remains, less
    // than the limit, so the charm lands on the target without overshooting.
    EXPECT_NEAR(sim.settledOrientation(angle, slot, 0), 0.55, 1e-12);
    Access::previousOrientations(sim) = {0.3 + std::numbers::pi - 0.1};
    EXPECT_NEAR(sim.settledOrientation(angle, slot, 0), angle, 1e-12);
}

TEST(RopeSnapshotTests, HangingRopeGivesUprightCharmsAndASwingTurnsThem) {
    RopeSimulation sim = fittedRope(3);
    sim.resetToHanging();
    sim.step(1.0 / 60);
    for (const CharmPlacement& c : sim.charmPlacements()) EXPECT_NEAR(c.angle, kHalfPi, 1e-3);
    // Swung out to the side, the taut cord turns every charm with it, toward +x.
    Access::points(sim) = RopePoint::chain(sim.configuration(), sim.anchor(), sim.charmMetrics(), -0.6);
    // chain() was given the measures of one charm, while this rope carries three, so the masses
    // are applied again before stepping.
    sim.applyMasses();
    for (int i = 0; i < 12; ++i) sim.step(1.0 / 240);
    // Twelve steps at up to 0.25 rad allow 3 rad of turning, ample for a swing of 0.6 rad away
    // from upright.
    for (const CharmPlacement& c : sim.charmPlacements()) EXPECT_LT(c.angle, kHalfPi - 0.3);
}

TEST(RopeSnapshotTests, PartsThatHoldTheRopeAreDrawnAtTheirSpansMiddle) {
    RopeSimulation sim = fittedRope();
    CharmMetrics big = CharmMetrics::standard();
    big.alongRope = 0.5;
    big.radiusRatio = 0.2; // a knot radius of several segments
    sim.setCharmStack({big, CharmMetrics::standard()});
    const auto& slot = sim.charmLayout().slots[0];
    // Only a part that holds the rope is drawn at the middle of a span, so the checks below depend
    // on this flag.
    ASSERT_TRUE(slot.holdsRope);
    const auto span = sim.heldSpan(slot);
    ASSERT_TRUE(span);
    const Point mid = (sim.points()[static_cast<std::size_t>(span->lower)].position +
                       sim.points()[static_cast<std::size_t>(span->upper)].position) * 0.5;
    EXPECT_EQ(sim.drawnCenter(slot), mid);
    const Point d = sim.points()[static_cast<std::size_t>(span->upper)].position -
                    sim.points()[static_cast<std::size_t>(span->lower)].position;
    // The angle is that of the straight line between the span's two end nodes, not of any single
    // link inside it.
    EXPECT_NEAR(sim.charmOrientations()[0], std::atan2(d.y, d.x), 1e-12);
    // A node outside the rope gives the anchor.
    CharmStackLayout::Slot outside;
    outside.node = 99;
    EXPECT_EQ(sim.drawnCenter(outside), sim.anchor());
}
