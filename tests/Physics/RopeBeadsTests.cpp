/*
 * Checks where beads sit on the cord of a RopeSimulation, how they are spaced and squeezed, what
 * weight they add to the nodes and what a rebuild does to their motion. Most tests build a fitted
 * rope, hand it descriptions through setBeads and step it, so that curve, knot and bead arcs
 * belong to the same state when compared. Arcs run from the anchor, so a larger arc lies lower.
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

TEST(RopeBeadsTests, ACharmWithoutBeadsStillHasItsSpanAndAngle) {
    RopeSimulation sim = fittedRope();
    sim.step(1.0 / 60);
    EXPECT_TRUE(sim.beads().empty());
    ASSERT_EQ(sim.charmSpans().size(), 1u);
    ASSERT_EQ(sim.charmOrientations().size(), 1u);
    EXPECT_GT(sim.cordLength(), 0);
    EXPECT_EQ(sim.cordLength(), sim.charmSpans()[0].lower);
    EXPECT_EQ(sim.cordEnd(), sim.curve().point(sim.cordLength()));
}

TEST(RopeBeadsTests, BeadsRideTheCordAboveTheKnot) {
    RopeSimulation sim = fittedRope();
    sim.setBeads({twoBeads()});
    ASSERT_EQ(sim.beads().size(), 2u);
    for (int i = 0; i < 240; ++i) sim.step(1.0 / 60);
    const double knot = sim.knotArc(0);
    for (const RopeBead& bead : sim.beads()) {
        // The whole bead has to end above the knot, so its centre leaves room for its own spacing
        // radius plus the clearance; 1e-9 absorbs rounding.
        EXPECT_LT(bead.arc, knot - bead.spacingRadius - bead.clearance + 1e-9);
        EXPECT_NEAR(bead.position.distance(sim.curve().point(bead.arc)), 0, 1e-12);
        EXPECT_NEAR(bead.angle, sim.curve().angle(bead.arc), 1e-12);
    }
    const RopeBead& a = sim.beads()[0];
    const RopeBead& b = sim.beads()[1];
    EXPECT_GE(std::abs(b.arc - a.arc), a.spacingRadius + b.spacingRadius - 1e-9);
}

TEST(RopeBeadsTests, NeighboursWithOverlappingHomesKeepTheirGap) {
    RopeSimulation sim = fittedRope();
    // Identical descriptions ask for the same home, so it is the spacing rule that has to pull the
    // three apart.
    const CharmBead same{{0.4, 0.4}, 0.5, 0.2, 0};
    sim.setBeads({{same, same, same}});
    for (int i = 0; i < 60; ++i) sim.step(1.0 / 60);
    const auto& beads = sim.beads();
    ASSERT_EQ(beads.size(), 3u);
    for (std::size_t i = 1; i < beads.size(); ++i) {
        // The difference is signed, so the list must also run down the cord in order.
        EXPECT_GE(beads[i].arc - beads[i - 1].arc, beads[i].spacingRadius + beads[i - 1].spacingRadius - 1e-9) << i;
    }
}

TEST(RopeBeadsTests, HomeNeverGoesAboveTheAnchor) {
    RopeSimulation sim = fittedRope();
    // An offset far beyond the cord: squeezed into the bead span, and the arc never below 0.
    sim.setBeads({{CharmBead{{0.3, 0.3}, 40, 0.2, 0}}});
    for (int i = 0; i < 30; ++i) sim.step(1.0 / 60);
    ASSERT_EQ(sim.beads().size(), 1u);
    EXPECT_GE(sim.beads()[0].arc, 0);
    EXPECT_TRUE(allFinite(sim));
}

TEST(RopeBeadsTests, ClearanceBySize) {
    struct Case {
        double radius;
        double clearance;
    } cases[] = {{0, 9}, {39.9, 9}, {40, 13}, {59.9, 13}, {60, 17}, {200, 17}};
    // Each threshold belongs to the larger step: 39.9 still gives 9, while 40 gives 13.
    for (const auto& c : cases) EXPECT_EQ(RopeSimulation::beadClearance(c.radius), c.clearance) << c.radius;
}

TEST(RopeBeadsTests, OffsetsBeyondTheBeadSpanAreSqueezed) {
    RopeSimulation sim = fittedRope();
    CharmStackLayout::Slot slot;
    slot.beadSpan = 50;
    EXPECT_EQ(sim.beadSqueeze(0, 20, slot), 1); // no descriptions yet
    sim.setBeads({{CharmBead{{0.2, 0.4}, 1.0, 0.1, 0}, CharmBead{{0.2, 0.4}, 3.0, 0.1, 0}}});
    // The top bead (offset 3) ends at 3 × 20 + 0.2 × 20 = 64 > 50: its top edge is brought to the span.
    const double q = sim.beadSqueeze(0, 20, slot);
    // That is 46 / 60, about 0.767: the bead's centre moves from 60 to 46 and its edge from 64 to
    // 50.
    EXPECT_NEAR(q, (50 - 0.2 * 20) / (3.0 * 20), 1e-12);
    slot.beadSpan = 500;
    EXPECT_EQ(sim.beadSqueeze(0, 20, slot), 1); // offsets within the span are not stretched
    slot.beadSpan = 0;
    // With no span the same formula gives (0 - 4) / 60, which is negative, so the result has to
    // stop at 0.
    EXPECT_EQ(sim.beadSqueeze(0, 20, slot), 0);
}

TEST(RopeBeadsTests, NodeMassesFromCharmsAndBeads) {
    RopeSimulation sim = fittedRope(2);
    sim.applyMasses();
    const auto& slots = sim.charmLayout().slots;
    EXPECT_EQ(sim.points()[0].inverseMass, 0);
    // The end node takes the charm's 2.6 in place of its own mass, while a charm on an inner node
    // adds to that node's 1 and gives 3.6.
    EXPECT_NEAR(sim.points()[20].inverseMass, 1 / 2.6, 1e-12);
    EXPECT_NEAR(sim.points()[static_cast<std::size_t>(slots[0].node)].inverseMass, 1 / 3.6, 1e-12);
    EXPECT_EQ(sim.points()[3].inverseMass, 1);
    // setStyle has to refresh the node masses itself, since applyMasses is not called again before
    // the check.
    sim.setStyle(RopeStyle::neon);
    EXPECT_NEAR(sim.points()[20].inverseMass, 1 / (2.6 * 0.78), 1e-12);
    CharmStackLayout::Slot feather;
    feather.mass = 0;
    EXPECT_EQ(sim.effectiveMass(feather), 0.0001);

    // A bead of mass 1 at 2.5 segments adds half its mass to nodes 2 and 3.
    RopeSimulation beaded = fittedRope(1);
    beaded.setBeads({{CharmBead{{0.2, 0.2}, 1, 1, 0}}});
    auto& beads = Access::beads(beaded);
    ASSERT_EQ(beads.size(), 1u);
    // The arc is written directly and applyMasses follows at once, because a step in between would
    // move the bead.
    beads[0].arc = 2.5 * beaded.configuration().segmentLength;
    beaded.applyMasses();
    EXPECT_NEAR(beaded.points()[2].inverseMass, 1 / 1.5, 1e-12);
    EXPECT_NEAR(beaded.points()[3].inverseMass, 1 / 1.5, 1e-12);
    EXPECT_EQ(beaded.points()[4].inverseMass, 1);
}

TEST(RopeBeadsTests, RebuildKeepsMotionOnlyForAnUnchangedRestOffset) {
    RopeSimulation sim = fittedRope();
    sim.setBeads({twoBeads()});
    for (int i = 0; i < 10; ++i) sim.step(1.0 / 60);
    const auto moving = sim.beads();
    sim.rebuildBeads(true);
    EXPECT_EQ(sim.beads(), moving);
    sim.rebuildBeads(false);
    ASSERT_EQ(sim.beads().size(), moving.size());
    // Equal positions mean that the bead starts again with no carried speed.
    EXPECT_EQ(sim.beads()[0].position, sim.beads()[0].previousPosition);
    // With no curve to ride, there are no beads.
    sim.setBeads({});
    EXPECT_TRUE(sim.beads().empty());
}

TEST(RopeBeadsTests, KnotArcFallsBackToTheCordLength) {
    RopeSimulation sim = fittedRope();
    EXPECT_EQ(sim.knotArc(5), sim.cordLength());
    EXPECT_EQ(sim.knotArc(-1), sim.cordLength());
    EXPECT_EQ(sim.position(-1), sim.anchor());
    // Nodes run from 0 to 20, so 21 is the first index past the end.
    EXPECT_EQ(sim.position(21), sim.anchor());
}
