/*
 * Exercises taking hold of a charm, dragging, throwing and pushing it, mostly on a rope reset to
 * its hanging pose. A drag runs as beginDrag, then updateDrag with a pointer and a velocity, then
 * a step that carries the node there, then endDrag. The tests read back the limited target, the
 * node's displacement per fixed step and the rest lengths of the links, which shorten while the
 * top charm is lifted. The push rule is checked first as a plain function and then through the
 * simulation's repel.
 */
#include "PhysicsTestSupport.h"

#include "Models/ReactiveTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

using namespace tovrel;
using namespace tovrel::test;

namespace {
Point node(const RopeSimulation& sim, int i) { return sim.points()[static_cast<std::size_t>(i)].position; }

RopeSimulation hangingRope(int charms = 1) {
    RopeSimulation sim = fittedRope(charms);
    sim.resetToHanging();
    return sim;
}
} // namespace

TEST(RopeDragTests, GrabsWithinRadiusPlusTenOfTheNode) {
    RopeSimulation sim = hangingRope();
    const auto slot = sim.charmLayout().slots[0];
    const Point p = node(sim, slot.node);
    // The limit is inclusive: exactly 10 beyond the radius still grabs, 10.001 does not.
    EXPECT_TRUE(sim.charm(p + Point{slot.radius + 10, 0}));
    EXPECT_FALSE(sim.charm(p + Point{slot.radius + 10.001, 0}));
    EXPECT_FALSE(sim.charm({std::numeric_limits<double>::quiet_NaN(), 0}));
    EXPECT_FALSE(sim.beginDrag(p + Point{slot.radius + 11, 0}));
    EXPECT_FALSE(sim.isDragging());
}

TEST(RopeDragTests, NearestCharmWinsAndTiesGoToTheLaterSlot) {
    RopeSimulation sim = hangingRope(2);
    const auto& slots = sim.charmLayout().slots;
    const Point upper = node(sim, slots[0].node);
    // Moving the second charm to 40 below the first makes their grab areas overlap. The middle is
    // then 20 from both, a tie, while one point higher is 19 from the upper and 21 from the lower.
    Access::points(sim)[static_cast<std::size_t>(slots[1].node)].position = upper + Point{0, 40};
    const Point lower = node(sim, slots[1].node);
    const Point middle = (upper + lower) * 0.5;
    ASSERT_TRUE(sim.charm(middle));
    EXPECT_EQ(sim.charm(middle)->node, slots[1].node);
    EXPECT_EQ(sim.charm(middle - Point{0, 1})->node, slots[0].node);
    ASSERT_TRUE(sim.beginDrag(middle));
    EXPECT_EQ(sim.draggedCharmSlot(), 1);
}

TEST(RopeDragTests, NothingHappensWithoutAHold) {
    RopeSimulation sim = hangingRope();
    const auto before = sim.points();
    sim.updateDrag({5, 5}, {100, 100});
    // Called directly, because a full step would also move the rope by gravity and hide whether
    // the drive itself does nothing.
    Access::driveDraggedPoint(sim, 1.0 / 240);
    EXPECT_EQ(sim.points(), before);
    EXPECT_EQ(sim.dragVelocity(), (Point{}));
    EXPECT_FALSE(sim.draggedCharmSlot());
    EXPECT_EQ(sim.heldReach(), 0);
}

TEST(RopeDragTests, TargetStaysWithinReach) {
    RopeSimulation sim = hangingRope();
    // The lone charm sits on node 20, so 20 links lie between it and the anchor; the target may
    // use 98 percent of their length.
    const double reach = 20 * sim.configuration().segmentLength * 0.98;
    const Point a = sim.anchor();
    // The grab point itself is limited: 10 points below the hanging charm is out of reach.
    const Point grab = node(sim, 20) + Point{0, 10};
    // The grab still succeeds, since 10 below the node is inside the charm's radius plus 10.
    ASSERT_TRUE(sim.beginDrag(grab));
    EXPECT_EQ(sim.dragTarget(), sim.reachableTarget(grab));
    EXPECT_NEAR(sim.dragTarget().distance(a), reach, 1e-9);

    // Beyond the circle: on it, in the pointer's direction.
    const Point far = sim.reachableTarget(a + Point{300, 4000});
    EXPECT_NEAR(far.distance(a), reach, 1e-9);
    EXPECT_NEAR(std::atan2(far.y - a.y, far.x - a.x), std::atan2(4000, 300), 1e-12);

    // Above the line of the held reach below the anchor: on that line.
    const double line = a.y + sim.heldReach();
    EXPECT_NEAR(sim.heldReach(), sim.charmLayout().slots[0].knotRadius(), 1e-12);
    const Point pointer = a + Point{40, 32};
    const double d = pointer.distance(a);
    // This is the sideways offset at which a point on the line is as far from the anchor as the
    // pointer, by Pythagoras. The pointer at (40, 32) is about 51.2 away. The smaller of this
    // offset and the pointer's own 40 is used, so sliding onto the line never takes the target
    // farther out than the pointer.
    const double side = std::sqrt(d * d - sim.heldReach() * sim.heldReach());
    EXPECT_EQ(sim.reachableTarget(pointer), (Point{a.x + std::min(40.0, side), line}));
    EXPECT_EQ(sim.reachableTarget(a + Point{3, 5}), (Point{a.x, line})); // too close to slide at all
    // Far to the side above the line: the whole offset the reach allows, on the pointer's side.
    const double r = 0.94 * reach;
    // Sideways the limit is 94 percent of the reach, measured along the slant from the anchor, so
    // the offset on the line is the remaining leg of that right triangle.
    const double w = std::sqrt(r * r - sim.heldReach() * sim.heldReach());
    EXPECT_NEAR(sim.reachableTarget(a + Point{-5000, -10}).x, a.x - w, 1e-9);
    EXPECT_NEAR(sim.reachableTarget(a + Point{5000, -10}).x, a.x + w, 1e-9);
    EXPECT_EQ(sim.reachableTarget(a + Point{5000, -10}).y, line);

    sim.endDrag();
    sim.setRopePhysics(RopePhysics::elastic);
    ASSERT_TRUE(sim.beginDrag(node(sim, 20)));
    // The elastic model lets the held charm go half as far again as the standard reach.
    EXPECT_NEAR(sim.reachableTarget(a + Point{0, 4000}).distance(a), reach * 1.5, 1e-9);
}

TEST(RopeDragTests, ThrowKeepsTheLastDriveVelocity) {
    RopeSimulation sim = hangingRope();
    ASSERT_TRUE(sim.beginDrag(node(sim, 20)));
    sim.updateDrag(node(sim, 20) + Point{10, 0}, {10000, 0});
    EXPECT_NEAR(sim.dragVelocity().x, sim.configuration().maximumSpeed, 1e-9);
    sim.updateDrag(node(sim, 20), {300, -200});
    sim.step(1.0 / 240);
    // Displacement is the movement over one fixed step, so dividing by the step length gives
    // points per second.
    const Point carried = sim.points()[20].displacement() / sim.configuration().fixedTimeStep;
    EXPECT_NEAR(carried.x, 300, 1e-9);
    EXPECT_NEAR(carried.y, -200, 1e-9);
    sim.endDrag();
    EXPECT_FALSE(sim.isDragging());
    EXPECT_EQ(sim.dragVelocity(), (Point{}));
    // Released, the node flies on with that velocity (damped, with gravity).
    const Point before = node(sim, 20);
    sim.step(1.0 / 240);
    // At 300 points per second one step of 1/240 s covers 1.25 points; asking for 0.5 leaves room
    // for damping.
    EXPECT_GT(node(sim, 20).x, before.x + 0.5);

    // Under reduced motion the throw is scaled down first.
    RopeSimulation calm = hangingRope();
    calm.setMotion(RopeMotion::reduced);
    ASSERT_TRUE(calm.beginDrag(node(calm, 20)));
    calm.updateDrag(node(calm, 20), {20000, 0});
    // The factor is 0.55 and is applied before the speed cap: 20000 becomes 11000, which still
    // hits the cap. Capping first would give only 55 percent of the maximum here.
    EXPECT_NEAR(calm.dragVelocity().x, calm.configuration().maximumSpeed, 1e-9);
    calm.updateDrag(node(calm, 20), {10000, 0});
    EXPECT_NEAR(calm.dragVelocity().x, 5500, 1e-9);
    calm.updateDrag(node(calm, 20), {1000, 0});
    EXPECT_NEAR(calm.dragVelocity().x, 550, 1e-9);
}

TEST(RopeDragTests, BadPointerInputLeavesASaneRope) {
    RopeSimulation sim = hangingRope();
    ASSERT_TRUE(sim.beginDrag(node(sim, 20)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    sim.updateDrag({nan, 10}, {nan, nan});
    sim.step(1.0 / 60);
    sim.updateDrag({1e12, -1e12}, {inf, -inf});
    sim.step(1.0 / 60);
    sim.updateDrag({-1e300, 1e300}, {1e300, 0});
    // A long frame of half a second follows the huge target, so any bad value would have many
    // chances to spread along the rope.
    sim.step(0.5);
    EXPECT_TRUE(allFinite(sim));
    EXPECT_TRUE(isFinite(sim.dragTarget()));
    sim.endDrag();
    EXPECT_FALSE(sim.repel({nan, nan}, {inf, nan}));
    for (int i = 0; i < 60; ++i) sim.step(1.0 / 60);
    EXPECT_TRUE(allFinite(sim));
}

TEST(RopeDragTests, OnlyTheTopCharmLiftsAndThePayOutReturnsToFull) {
    RopeSimulation sim = hangingRope(2);
    const auto& slots = sim.charmLayout().slots;
    // The lower charm never lifts.
    ASSERT_TRUE(sim.beginDrag(node(sim, slots[1].node)));
    // The same kind of upward pull that reels in the top charm below is applied here, so the
    // unchanged reel comes from the choice of charm and not from a weak pull.
    for (int i = 0; i < 24; ++i) {
        sim.updateDrag(sim.anchor() + Point{0, 60}, {});
        sim.step(1.0 / 240);
    }
    EXPECT_EQ(sim.liftReel(), 1);
    EXPECT_FALSE(sim.liftNode());
    sim.endDrag();

    // The top charm, pulled up toward the anchor, reels the links above it in.
    ASSERT_GT(framesUntilAsleep(sim), 0);
    ASSERT_TRUE(sim.beginDrag(node(sim, slots[0].node)));
    for (int i = 0; i < 60; ++i) {
        sim.updateDrag(sim.anchor() + Point{0, 50}, {});
        sim.step(1.0 / 240);
    }
    EXPECT_LT(sim.liftReel(), 0.7);
    EXPECT_EQ(sim.liftNode(), slots[0].node);
    EXPECT_LT(sim.restLength(0), sim.configuration().segmentLength);
    // Link i joins node i to node i + 1, so the link with the charm's own index hangs below it and
    // keeps its full length.
    EXPECT_EQ(sim.restLength(slots[0].node), sim.configuration().segmentLength);
    sim.endDrag();
    // Released, the links pay out again and the lift ends.
    for (int i = 0; i < 240 && sim.liftNode(); ++i) sim.step(1.0 / 60);
    // The wait is bounded at 240 frames, so a lift that never ends fails here instead of hanging
    // the test.
    EXPECT_FALSE(sim.liftNode());
    EXPECT_EQ(sim.liftReel(), 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sim.restLength(i), sim.configuration().segmentLength);
}

TEST(RopeDragTests, LinksHeldByAPartAreNeverLifted) {
    RopeSimulation sim = fittedRope();
    CharmMetrics top = CharmMetrics::standard();
    top.alongRope = 0.5;
    top.radiusRatio = 0.1;
    sim.setCharmStack({top, CharmMetrics::standard()});
    const auto& slot = sim.charmLayout().slots[0];
    const auto span = sim.heldSpan(slot);
    // Without a held span the loop below would have no links to check, so its absence stops the
    // test.
    ASSERT_TRUE(span);
    ASSERT_TRUE(sim.beginDrag(node(sim, slot.node)));
    for (int i = 0; i < 30; ++i) {
        sim.updateDrag(sim.anchor() + Point{0, 40}, {});
        sim.step(1.0 / 240);
    }
    // The lift has to be under way, otherwise full rest lengths would prove nothing.
    ASSERT_LT(sim.liftReel(), 1);
    // The links from the span's lower index up to the charm's node are the ones held by the part.
    for (int i = span->lower; i < slot.node; ++i) {
        EXPECT_FALSE(sim.liftLinks()[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(sim.restLength(i), sim.configuration().segmentLength) << i;
    }
    // A link near the anchor, outside the span, does take part in the lift.
    EXPECT_TRUE(sim.liftLinks()[0]);
}

TEST(RopeDragTests, PushRuleCases) {
    // A charm of radius 40 at the origin: grab ring 50, outer ring 140, halfway at 95.
    const Point charm{0, 0};
    struct Case {
        const char* name;
        Point cursor;
        Point velocity;
        std::optional<double> push; // along +x, from the cursor toward the charm
    } cases[] = {
        {"halfway at 900", {-95, 0}, {900, 0}, 225},
        {"just 150 toward", {-95, 0}, {150, 0}, std::nullopt},
        {"moving away", {-95, 0}, {-900, 0}, std::nullopt},
        {"sideways", {-95, 0}, {0, 900}, std::nullopt},
        {"on the grab ring", {-50, 0}, {900, 0}, std::nullopt},
        {"on the outer ring", {-140, 0}, {900, 0}, std::nullopt},
        {"capped at 450", {-50.9, 0}, {5000, 0}, 450 * (140 - 50.9) / 90},
        {"NaN cursor", {std::numeric_limits<double>::quiet_NaN(), 0}, {900, 0}, std::nullopt},
        {"NaN velocity", {-95, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto push = ReactiveTable::push(charm, 40, 50, c.cursor, c.velocity);
        ASSERT_EQ(push.has_value(), c.push.has_value()) << c.name;
        if (!push) continue;
        EXPECT_NEAR(push->x, *c.push, 1e-9) << c.name;
        EXPECT_NEAR(push->y, 0, 1e-12) << c.name;
    }
    // Too small a charm has no ring to push from.
    EXPECT_FALSE(ReactiveTable::push(charm, 4, 14, {-13.9, 0}, {5000, 0}));
}

TEST(RopeDragTests, RepelPushesAnApproachedCharm) {
    RopeSimulation sim = hangingRope();
    ASSERT_GT(framesUntilAsleep(sim), 0);
    const auto slot = sim.charmLayout().slots[0];
    const double R = slot.radius;
    const Point p = node(sim, slot.node);
    // The midpoint between the grab ring and the outer ring, where the fade factor is 0.5 for a
    // charm of this radius.
    const double halfway = (R + 10 + 3.5 * R) / 2;
    EXPECT_FALSE(sim.repel(p - Point{halfway, 0}, {150, 0}));
    // A refused push must not wake a sleeping rope.
    EXPECT_TRUE(sim.isSleeping());
    EXPECT_TRUE(sim.repel(p - Point{halfway, 0}, {900, 0}));
    EXPECT_FALSE(sim.isSleeping());
    const Point v = sim.points()[static_cast<std::size_t>(slot.node)].displacement() / sim.configuration().fixedTimeStep;
    // The push shows up as the node's velocity at once, without a step in between.
    EXPECT_NEAR(v.x, 225, 1e-9);
    // A charm already moving away at least that fast is left alone.
    EXPECT_FALSE(sim.repel(p - Point{halfway, 0}, {900, 0}));

    RopeSimulation calm = hangingRope();
    calm.setMotion(RopeMotion::reduced);
    EXPECT_FALSE(calm.repel(p - Point{halfway, 0}, {900, 0}));
    RopeSimulation held = hangingRope();
    ASSERT_TRUE(held.beginDrag(node(held, 20)));
    EXPECT_FALSE(held.repel(p - Point{halfway, 0}, {900, 0}));
}

TEST(RopeDragTests, NeverSleepsWhileHeldOrIntroducing) {
    RopeSimulation sim = hangingRope();
    ASSERT_TRUE(sim.beginDrag(node(sim, 20)));
    // Ten seconds of holding still, during which the counter of still steps must stay at zero.
    for (int i = 0; i < 600; ++i) sim.step(1.0 / 60);
    EXPECT_FALSE(sim.isSleeping());
    EXPECT_EQ(sim.stillSteps(), 0);
    sim.endDrag();
    sim.beginIntro();
    for (int i = 0; i < 60; ++i) {
        sim.step(1.0 / 60);
        // The intro may end within these 60 frames, after which still steps may be counted again.
        if (sim.introElapsed()) {
            EXPECT_EQ(sim.stillSteps(), 0);
        }
    }
}

TEST(RopeDragTests, ALoneCharmHeldStillLetsTheLiftedRopeAboveItSettleAtItsLength) {
    // Where the hand holds the charm, from the anchor: each lifts the rope above it.
    const Point holds[] = {{60, 120}, {-80, 90}, {20, 40}, {100, 150}};
    for (RopeStyle style : allCases<RopeStyle>()) {
        for (const Point hold : holds) {
            RopeSimulation sim = fittedRope();
            sim.setStyle(style);
            sim.resetToHanging();
            ASSERT_GT(framesUntilAsleep(sim), 0);
            // With a single charm the last point of the rope is the charm's node.
            ASSERT_TRUE(sim.beginDrag(sim.points().back().position));
            const double h = sim.configuration().fixedTimeStep;
            double fastest = 0; // over the last second, points per second
            for (int frame = 0; frame < 240; ++frame) {
                // The same target with zero velocity is sent again on each frame, as from a hand
                // that does not move.
                sim.updateDrag(sim.anchor() + hold, {});
                sim.step(1.0 / 60);
                // The first 180 frames, three seconds, are left for settling; only the last 60 are
                // measured.
                if (frame < 180) continue;
                // The anchor and the held end are skipped, since the test is about the free nodes
                // between them.
                for (std::size_t i = 1; i + 1 < sim.points().size(); ++i) {
                    fastest = std::max(fastest, sim.points()[i].displacement().magnitude() / h);
                }
            }
            double length = 0;
            double rest = 0;
            for (std::size_t i = 0; i + 1 < sim.points().size(); ++i) {
                length += node(sim, static_cast<int>(i)).distance(node(sim, static_cast<int>(i) + 1));
                // The current rest lengths are summed, not the full ones, because the lift has
                // shortened some links. The ratio therefore compares the rope with the length it
                // should have now.
                rest += sim.restLength(static_cast<int>(i));
            }
            const std::string name = std::string(rawValue(style)) + " held at (" + std::to_string(hold.x) + ", " +
                                     std::to_string(hold.y) + ")";
            // Each hold must really lift the rope, or the two checks below would pass on an
            // ordinary hanging one.
            ASSERT_LT(sim.liftReel(), 1) << name;
            // Still, not shimmering, and neither stretched nor left slack by the solver.
            EXPECT_LT(fastest, 20) << name;
            // The drawn length may differ from the rest length by at most 0.1 percent, in either
            // direction.
            EXPECT_NEAR(length / rest, 1, 1e-3) << name;
        }
    }
}
