/*
 * Checks the rope's introduction, which reels the rope out from 3 % of its length to full length
 * while a web appears at the anchor. Each test takes a fitted rope, calls beginIntro() and then
 * drives step(). introElapsed() becomes empty when the introduction ends, so loops and checks use
 * it as the running flag.
 */
#include "PhysicsTestSupport.h"

#include "Models/IntroTable.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

TEST(RopeIntroTests, BeginGathersTheRopeAtTheAnchor) {
    RopeSimulation sim = fittedRope();
    EXPECT_FALSE(sim.hasWeb());
    EXPECT_FALSE(sim.webBloom());
    sim.beginIntro();
    EXPECT_EQ(sim.introElapsed(), 0.0);
    EXPECT_TRUE(sim.hasWeb());
    EXPECT_EQ(sim.reelFraction(), 0.03);
    const Point a = sim.anchor();
    // Equal current and previous positions mean that no node carries velocity into the first step.
    for (const RopePoint& p : sim.points()) {
        EXPECT_EQ(p.position, p.previousPosition);
        EXPECT_NEAR(p.position.x, a.x, 1e-12);
        EXPECT_LE(p.position.y - a.y, 0.03 * sim.configuration().totalLength() + 1e-9);
    }
    const auto web = sim.webBloom();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->growth, 0);
    EXPECT_EQ(web->hub, a);
    EXPECT_EQ(web->ceiling, 0);
    EXPECT_EQ(web->spread, IntroTable::webSpread(sim.charmLayout().slots.back().radius));
}

TEST(RopeIntroTests, EndsOnTheStepThatReachesItsLength) {
    RopeSimulation sim = fittedRope();
    sim.beginIntro();
    const double h = sim.configuration().fixedTimeStep;
    int steps = 0;
    double maximumReel = 0;
    // The cap of 1000 makes a never-ending introduction fail the test instead of hanging it. Steps
    // are summed from lastStepCount() because a call runs only the steps owed.
    while (sim.introElapsed() && steps < 1000) {
        sim.step(h);
        steps += sim.lastStepCount();
        maximumReel = std::max(maximumReel, sim.reelFraction());
    }
    // 1/240 summed 348 times in doubles is 1.4499999999999962, just short of 1.45: the
    // introduction ends on step 349.
    EXPECT_EQ(steps, 349);
    EXPECT_EQ(sim.reelFraction(), 1);
    EXPECT_TRUE(sim.hasWeb()); // the web stays
    // The reel overshoots full length by about 6 % before it ends at exactly 1.
    EXPECT_NEAR(maximumReel, 1.06, 1e-3);
    // Afterwards the introduction changes nothing.
    sim.advanceIntro(h);
    EXPECT_FALSE(sim.introElapsed());
    EXPECT_EQ(sim.reelFraction(), 1);
    const auto web = sim.webBloom();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->growth, 1);

    double elapsed = 0;
    // Repeated addition is needed here: a single 348 * h would not build up the same rounding
    // error.
    for (int i = 0; i < 348; ++i) elapsed += h;
    EXPECT_EQ(elapsed, 1.4499999999999962);
}

TEST(RopeIntroTests, ReelingOutKeepsTheRopeSaneAndSettles) {
    RopeSimulation sim = fittedRope(3);
    sim.setBeads({twoBeads()});
    sim.beginIntro();
    for (int i = 0; i < 120; ++i) {
        sim.step(1.0 / 60);
        EXPECT_TRUE(allFinite(sim)) << i;
    }
    EXPECT_FALSE(sim.introElapsed());
    EXPECT_GT(framesUntilAsleep(sim), 0);

    // Charms shrink with the rope: 0.3 s in, the top two hang closer than their radii add up
    // to, yet no closer than the shrunk minimum.
    RopeSimulation big = fittedRope(3);
    big.beginIntro();
    for (int i = 0; i < 72; ++i) big.step(1.0 / 240);
    ASSERT_NEAR(big.reelFraction(), IntroTable::reel(0.3), 1e-9);
    const auto& slots = big.charmLayout().slots;
    const double full = slots[0].radius + slots[1].radius;
    const double gap = big.position(slots[0].node).distance(big.position(slots[1].node));
    EXPECT_LT(gap, full);
    EXPECT_GE(gap, full * big.reelFraction() - big.configuration().convergenceTolerance);
}

TEST(RopeIntroTests, HubFollowsTheFirstLinksAndTheOverlayClearsTheWeb) {
    RopeSimulation sim = fittedRope();
    sim.beginIntro();
    for (int i = 0; i < 60; ++i) sim.step(1.0 / 60);
    // This refers to the simulation's own nodes, so webBloom() sees the edits below without a
    // step, which would move the nodes again.
    auto& nodes = Access::points(sim);
    // Swing the first nodes off to the right: the hub follows them.
    for (std::size_t i = 1; i < nodes.size(); ++i) nodes[i].position = sim.anchor() + Point{i * 5.0, i * 5.0};
    auto web = sim.webBloom();
    ASSERT_TRUE(web);
    const double offset = 0.55 * web->spread;
    // The nodes lie on a 45° line, so the hub's offset splits equally between x and y, each being
    // offset / √2.
    EXPECT_NEAR(web->hub.x - sim.anchor().x, offset / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(web->hub.y - sim.anchor().y, offset / std::sqrt(2.0), 1e-9);
    // First nodes all within a point of the anchor: straight down.
    for (std::size_t i = 1; i < nodes.size(); ++i) nodes[i].position = sim.anchor() + Point{0.5, 0.5};
    // The web is fetched again because the earlier result still describes the old node positions.
    // The nodes are now about 0.71 points from the anchor.
    web = sim.webBloom();
    EXPECT_NEAR(web->hub.x, sim.anchor().x, 1e-12);
    EXPECT_GT(web->hub.y, sim.anchor().y);

    sim.setHasWeb(false);
    EXPECT_FALSE(sim.webBloom());
}
