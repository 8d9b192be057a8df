/*
 * Checks the solver that holds the rope's links at their lengths, in the rigid and the elastic
 * model. The small tests set node positions by hand through Access and call one routine, such as
 * solveLink, heldSpan or enforceMaximumStretch, so that its effect shows without gravity or
 * motion. The larger ones step whole scenes and measure the worst link after each frame, or
 * compare the combined solver with a plain loop. Unless a test says otherwise, the rope has 20
 * links of 14.49 points, a pinned anchor at node 0 and one charm at node 20.
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

using namespace tovrel;
using namespace tovrel::test;

namespace {
// Gives the worst link as a ratio to its own rest length, so 1.02 means stretched by 2%. Link i -
// 1 joins nodes i - 1 and i, which is why the rest length is looked up one index lower.
double longestLinkRatio(const RopeSimulation& sim) {
    double longest = 0;
    for (std::size_t i = 1; i < sim.points().size(); ++i) {
        const double rest = sim.restLength(static_cast<int>(i) - 1);
        longest = std::max(longest, sim.points()[i].position.distance(sim.points()[i - 1].position) / rest);
    }
    return longest;
}

// Adds up the links rather than measuring from end to end, so a folded rope still counts at its
// full length.
double ropeLength(const RopeSimulation& sim) {
    double total = 0;
    for (std::size_t i = 1; i < sim.points().size(); ++i) {
        total += sim.points()[i].position.distance(sim.points()[i - 1].position);
    }
    return total;
}
} // namespace

TEST(RopeConstraintsTests, PinnedAndCoincidentLinksAreLeftAlone) {
    RopeSimulation sim = fittedRope();
    sim.resetToHanging();
    auto& nodes = Access::points(sim);
    // The anchor and a dragged node are both pinned.
    ASSERT_TRUE(sim.beginDrag(nodes[20].position));
    // An inverse mass of 0 marks a node that corrections cannot move. With both ends pinned there
    // is nowhere to put the correction, so the link stays 30 long despite its rest length of
    // 14.49.
    nodes[1].inverseMass = 0;
    nodes[1].position = nodes[0].position + Point{0, 30};
    EXPECT_EQ(sim.solveLink(0, 1, 14.49), 0);
    EXPECT_EQ(nodes[1].position, (nodes[0].position + Point{0, 30}));
    EXPECT_EQ(sim.effectiveInverseMass(20), 0);

    // Two nodes on the same spot give no direction to push along, and normalising that zero vector
    // would produce non-finite positions.
    nodes[6].position = nodes[5].position;
    EXPECT_EQ(sim.solveLink(5, 6, 14.49), 0);
    EXPECT_EQ(nodes[6].position, nodes[5].position);
}

TEST(RopeConstraintsTests, RigidLinkIsTwoSided) {
    RopeSimulation sim = fittedRope();
    auto& nodes = Access::points(sim);
    nodes[3].position = {0, 0};
    nodes[4].position = {0, 4};
    const double moved = sim.solveLink(3, 4, 10);
    EXPECT_NEAR(nodes[4].position.distance(nodes[3].position), 10, 1e-12);
    // The link is 6 too short and both nodes weigh the same, so each moves 3. The return value is
    // the movement of one node, not the sum of both.
    EXPECT_NEAR(moved, 3, 1e-12);
    nodes[4].position = {0, 30};
    sim.solveLink(3, 4, 10);
    EXPECT_NEAR(nodes[4].position.distance(nodes[3].position), 10, 1e-12);
}

TEST(RopeConstraintsTests, CompressedRopeSpringsBackInBothModels) {
    for (RopePhysics model : {RopePhysics::standard, RopePhysics::elastic}) {
        RopeSimulation sim = fittedRope();
        sim.setRopePhysics(model);
        sim.resetToHanging();
        auto& nodes = Access::points(sim);
        const Point a = sim.anchor();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Setting the previous position as well leaves the nodes without speed, so the rope
            // can only lengthen through the constraints and not through leftover motion.
            nodes[i].position = nodes[i].previousPosition = a + Point{0, i * 14.49 * 0.5};
        }
        // Links are two-sided in both models: the rope is pushed out again within a few steps
        // (the first step's iterations already undo most of it).
        Access::advance(sim);
        EXPECT_GT(ropeLength(sim), 0.8 * sim.configuration().totalLength()) << rawValue(model);
        if (model == RopePhysics::standard) {
            sim.step(1.0 / 60);
            EXPECT_NEAR(ropeLength(sim) / sim.configuration().totalLength(), 1, 0.01);
        } else {
            Access::advance(sim);
            // At least every link's sag-shortened rest length: compression is never compliant.
            double rest = 0;
            // The sags run from 4.32 at the top to 0.52 at the bottom and add up to 48.4, so the
            // rope has to exceed about 241.4 of its nominal 289.8.
            for (double sag : Access::elasticSag(sim)) rest += std::max(0.5 * 14.49, 14.49 - sag);
            EXPECT_GT(ropeLength(sim), rest);
        }
    }
}

TEST(RopeConstraintsTests, HeldSpans) {
    RopeSimulation sim = fittedRope();
    const double segment = sim.configuration().segmentLength; // 14.49
    CharmStackLayout::Slot slot;
    // An inset of 1 makes the radius itself the distance from charm centre to knot, so each case
    // can give it directly in segments.
    slot.knotInset = 1;
    // The distance is rounded to whole links, with a half going up: 0.49 gives none, 0.5 gives one
    // and 2.2 gives two. The range around the node is then cut to 0 and 20, so a reach of 3 at
    // node 1 becomes 0 to 4 instead of -2 to 4. A range of one link is dropped, as that link
    // already keeps its own length.
    struct Case {
        const char* name;
        int node;
        double radius;
        std::optional<RopeSimulation::NodeRange> span;
    } cases[] = {
        {"knot under half a segment", 10, segment * 0.49, std::nullopt},
        {"one link each way", 10, segment * 0.5, RopeSimulation::NodeRange{9, 11}},
        {"two links", 10, segment * 2.2, RopeSimulation::NodeRange{8, 12}},
        {"bottom charm ends at the last node", 20, segment * 2, RopeSimulation::NodeRange{18, 20}},
        {"never above the anchor", 1, segment * 3, RopeSimulation::NodeRange{0, 4}},
        {"a single link is no span", 20, segment, std::nullopt},
    };
    for (const auto& c : cases) {
        slot.node = c.node;
        slot.radius = c.radius;
        EXPECT_EQ(sim.heldSpan(slot), c.span) << c.name;
    }
}

TEST(RopeConstraintsTests, StretchClampAndCeiling) {
    RopeSimulation sim = fittedRope();
    EXPECT_EQ(sim.stretchCeiling(), 1.02);
    sim.setRopePhysics(RopePhysics::elastic);
    EXPECT_EQ(sim.stretchCeiling(), 1.5);
    sim.setRopePhysics(RopePhysics::standard);

    // A short rope, so the clamp's passes are plenty.
    RopeConfiguration four = RopeConfiguration::standard();
    four.segmentCount = 4;
    RopeSimulation rope(four);
    auto& nodes = Access::points(rope);
    // Every link starts at 14.3, which is 1.3 times its rest length of 11, while the limit is 1.02
    // × 11 = 11.22.
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].position = Point{0, i * 11 * 1.3};
    rope.enforceMaximumStretch();
    // Geometric convergence: within rounding of the limit, though links right at it keep
    // the clamp busy for all its passes.
    EXPECT_LE(longestLinkRatio(rope), 1.02 * (1 + 1e-9));
    // The clamp is one-sided: a short link stays short and a rope within its limits is left alone.
    const double ys[] = {0, 11, 14, 25, 36}; // links of 11, 3, 11 and 11
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].position = Point{0, ys[i]};
    const auto before = rope.points();
    rope.enforceMaximumStretch();
    EXPECT_EQ(rope.points(), before);
    // The first pass finds nothing to shorten and ends the loop, so an unstretched rope costs a
    // single pass.
    EXPECT_EQ(Access::clampPasses(rope), 1);
    // A rope of one node has nothing to clamp.
    four.segmentCount = 0;
    RopeSimulation dot(four);
    dot.enforceMaximumStretch();
    EXPECT_EQ(Access::clampPasses(dot), 0);
}

TEST(RopeConstraintsTests, NoStretchPassesClampNothing) {
    RopeSimulation sim = fittedRope();
    // Zero passes switch the whole clamp off, the exact pass included: links at 1.3 times their
    // length stay as they are. With one pass, as in the held stretch test further down, the exact
    // pass does run.
    Access::configuration(sim).stretchPasses = 0;
    auto& nodes = Access::points(sim);
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].position = sim.anchor() + Point{0, i * 14.49 * 1.3};
    const auto before = sim.points();
    sim.enforceMaximumStretch();
    EXPECT_EQ(sim.points(), before);
}

namespace {
// The longest link over its ceiling × rest length.
double longestOverCeiling(const RopeSimulation& sim) {
    double longest = 0;
    for (std::size_t i = 1; i < sim.points().size(); ++i) {
        // Dividing by the ceiling lets one bound of 1 serve both models, whose ceilings are 1.02
        // and 1.5.
        const double limit = sim.stretchCeiling() * sim.restLength(static_cast<int>(i) - 1);
        longest = std::max(longest, sim.points()[i].position.distance(sim.points()[i - 1].position) / limit);
    }
    return longest;
}
} // namespace

TEST(RopeConstraintsTests, EveryLinkEndsEveryStepWithinItsCeilingHeldOrFree) {
    using Scene = void (*)(RopeSimulation&, const std::function<void(double)>&);
    struct Case {
        const char* name;
        // The scenes capture nothing, so the lambdas convert to plain function pointers. They step
        // through the callback they are given and not through sim.step, because the callback is
        // what records the worst link.
        Scene scene;
    } cases[] = {
        {"the lone charm held still just below the anchor",
         [](RopeSimulation& sim, const std::function<void(double)>& frame) {
             // ASSERT_TRUE returns from the function it stands in, which is why scenes return
             // void. A failed grab ends this scene alone, and the loop over the ropes goes on.
             ASSERT_TRUE(sim.beginDrag(sim.points().back().position));
             for (int i = 0; i < 120; ++i) {
                 // Nearly 290 points of rope have to fold into a gap of 20, so the links are
                 // pushed together and sideways rather than pulled.
                 sim.updateDrag(sim.anchor() + Point{0, 20}, {});
                 frame(1.0 / 60);
             }
         }},
        {"swung round fast while held",
         [](RopeSimulation& sim, const std::function<void(double)>& frame) {
             ASSERT_TRUE(sim.beginDrag(sim.points().back().position));
             for (int i = 0; i < 240; ++i) {
                 // 240 frames of 0.04 radians make 9.6 radians, about one and a half turns in a
                 // second. The path stays within some 240 points of the anchor, inside the rope's
                 // reach, so stretch here comes from speed and not from distance.
                 const double a = i * 0.04;
                 sim.updateDrag(sim.anchor() + Point{180 * std::sin(a), 150 + 60 * std::cos(a)},
                                {1800 * std::cos(a), 0});
                 frame(1.0 / 240);
             }
         }},
        {"thrown at the speed limit",
         [](RopeSimulation& sim, const std::function<void(double)>& frame) {
             const Point end = sim.points().back().position;
             ASSERT_TRUE(sim.beginDrag(end));
             sim.updateDrag(end + Point{10, 0}, {6000, 0});
             frame(1.0 / 240);
             // The second of free flight after the release matters as much as the hold, since the
             // thrown charm then pulls the links tight with no pinned lower end.
             sim.endDrag();
             for (int i = 0; i < 240; ++i) frame(1.0 / 240);
         }},
        {"grabbed below the charm and not moved",
         [](RopeSimulation& sim, const std::function<void(double)>& frame) {
             ASSERT_TRUE(sim.beginDrag(sim.points().back().position + Point{0, 10}));
             for (int i = 0; i < 30; ++i) frame(1.0 / 240);
         }},
    };
    std::vector<std::pair<RopeStyle, RopePhysics>> ropes;
    for (RopeStyle style : allCases<RopeStyle>()) ropes.emplace_back(style, RopePhysics::standard);
    ropes.emplace_back(RopeStyle::thread, RopePhysics::elastic);
    ropes.emplace_back(RopeStyle::goldChain, RopePhysics::elastic);
    for (const auto& c : cases) {
        for (const auto& [style, model] : ropes) {
            RopeSimulation sim = fittedRope();
            sim.setStyle(style);
            sim.setRopePhysics(model);
            sim.resetToHanging();
            // Settling first gives each scene a calm start. The count must be above 0: -1 means
            // the rope never slept, and 0 that it was asleep before the first frame.
            ASSERT_GT(framesUntilAsleep(sim), 0);
            double worst = 0;
            c.scene(sim, [&](double dt) {
                sim.step(dt);
                // Keeps the maximum over the whole scene, so a link that overshoots for one frame
                // and recovers still fails the test.
                worst = std::max(worst, longestOverCeiling(sim));
            });
            EXPECT_LE(worst, 1 + 1e-12) << c.name << ", " << rawValue(style) << " " << rawValue(model);
        }
    }
}

TEST(RopeConstraintsTests, TheExactPassWorksFromBothEndsOfAHeldStretch) {
    struct Case {
        const char* name;
        int held;     // node held by the pointer
        Point offset; // where it is put, from the anchor
    } cases[] = {
        {"bottom node far past the rope's reach", 20, {0, 400}},
        {"bottom node within reach, rope folded over", 20, {60, 20}},
        {"middle node past its reach, free tail", 10, {-200, 60}},
        {"node 1 pulled off the anchor", 1, {30, 0}},
    };
    for (const auto& c : cases) {
        RopeSimulation sim = fittedRope();
        sim.resetToHanging();
        auto& nodes = Access::points(sim);
        // Grab a charm, then pretend it hangs on node `held`, zig-zagged and stretched out.
        ASSERT_TRUE(sim.beginDrag(nodes.back().position));
        // The slot has to change before the second beginDrag, which then takes hold of node
        // c.held. That grab in turn comes before the nodes are scattered, because it is aimed at
        // the node's hanging position.
        Access::layout(sim).slots[0].node = c.held;
        sim.endDrag();
        ASSERT_TRUE(sim.beginDrag(nodes[static_cast<std::size_t>(c.held)].position));
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            // Neighbours end up 50 apart across and 20 down, about 53.9, against a limit of 1.02 ×
            // 14.49 = 14.78.
            nodes[i].position = sim.anchor() + Point{i % 2 ? 25.0 : -25.0, i * 20.0};
        }
        nodes[static_cast<std::size_t>(c.held)].position = sim.anchor() + c.offset;
        Access::configuration(sim).stretchPasses = 1; // the passes run out at once
        sim.enforceMaximumStretch();
        EXPECT_LE(longestOverCeiling(sim), 1 + 1e-12) << c.name;
        // Within reach, the held node stays where the pointer put it.
        const double reach = c.held * sim.stretchCeiling() * sim.configuration().segmentLength;
        if (c.offset.magnitude() <= reach) {
            EXPECT_EQ(sim.points()[static_cast<std::size_t>(c.held)].position, sim.anchor() + c.offset) << c.name;
        } else {
            EXPECT_NEAR(sim.points()[static_cast<std::size_t>(c.held)].position.distance(sim.anchor()), reach, 1e-9)
                << c.name;
        }
        EXPECT_EQ(sim.points()[0].position, sim.anchor()) << c.name;
    }
}

TEST(RopeConstraintsTests, ElasticRopeHangsAtAboutTheRigidLengthAndStretchesUnderADrag) {
    RopeSimulation rigid = fittedRope();
    rigid.resetToHanging();
    RopeSimulation elastic = fittedRope();
    elastic.setRopePhysics(RopePhysics::elastic);
    elastic.resetToHanging();
    ASSERT_GT(framesUntilAsleep(rigid), 0);
    ASSERT_GT(framesUntilAsleep(elastic), 0);
    EXPECT_NEAR(ropeLength(elastic) / ropeLength(rigid), 1, 0.01);
    const auto& sag = Access::elasticSag(elastic);
    ASSERT_EQ(sag.size(), 20u);
    // The top link carries everything: 19 inner nodes of mass 1 and the charm's 2.6.
    EXPECT_NEAR(sag[0], 2000 * 0.0001 * (19 + 2.6), 1e-9);
    // The bottom link carries the charm alone, so its sag is 0.52 against 4.32 at the top.
    EXPECT_NEAR(sag[19], 2000 * 0.0001 * 2.6, 1e-9);

    // Pulled far down, the links stretch up to the ceiling of 1.5 and no farther.
    ASSERT_TRUE(elastic.beginDrag(elastic.points().back().position));
    double longest = 0;
    for (int i = 0; i < 480; ++i) {
        // The target lies far past the longest the rope can get, 1.5 × 289.8 = 434.7, so the
        // ceiling is what has to stop the links.
        elastic.updateDrag(elastic.anchor() + Point{0, 2000}, {});
        elastic.step(1.0 / 240);
        longest = std::max(longest, longestLinkRatio(elastic));
        EXPECT_LE(longestLinkRatio(elastic), 1.5 * (1 + 1e-12)) << i;
    }
    // Shows that the links really gave way: a rope that stayed rigid would pass the ceiling check
    // above as well.
    EXPECT_GT(longest, 1.3);
}

TEST(RopeConstraintsTests, ElasticRestLengthsAreShortenedByTheLoadButNeverBelowHalf) {
    // At rest a free elastic link hangs about its load's sag beyond its shortened rest length.
    struct Case {
        // With a charm of 60, link 19 sags 12, more than half of 14.49, so its rest length stops
        // at 7.245 and it hangs at 19.245, a ratio of 1.33. Link 10 also carries nine nodes, which
        // makes 69 and a ratio of 1.45. Link 0 would reach 1.59 with its load of 79 and is cut to
        // 1.5.
        double mass; // of the charm
        int link;
        double ratio; // expected length over the segment length
    } cases[] = {
        {2.6, 19, 1},                               // shortened by its sag: about the rigid length
        {2.6, 0, 1},
        {60, 19, (0.5 * 14.49 + 0.2 * 60) / 14.49}, // the sag is more than half: the floor holds
        {60, 10, (0.5 * 14.49 + 0.2 * 69) / 14.49},
        {60, 0, 1.5},                               // and the ceiling still caps it
    };
    for (const auto& c : cases) {
        CharmMetrics charm = CharmMetrics::standard();
        charm.mass = c.mass;
        RopeSimulation sim = fittedRope();
        sim.setCharmStack({charm});
        sim.setRopePhysics(RopePhysics::elastic);
        sim.resetToHanging();
        for (int i = 0; i < 600; ++i) sim.step(1.0 / 60);
        const auto link = static_cast<std::size_t>(c.link);
        const double length = sim.points()[link + 1].position.distance(sim.points()[link].position);
        EXPECT_NEAR(length / sim.configuration().segmentLength, c.ratio, 0.01) << c.mass << " link " << c.link;
    }
}

TEST(RopeConstraintsTests, SwitchingModelsKeepsTheMultipliers) {
    RopeSimulation sim = fittedRope();
    sim.setRopePhysics(RopePhysics::elastic);
    sim.step(1.0 / 60);
    ASSERT_EQ(Access::elasticLambdas(sim).size(), 20u);
    sim.setRopePhysics(RopePhysics::standard);
    sim.step(1.0 / 60);
    // One multiplier per link, so the count has to stay at 20 after a rigid step; the values
    // themselves are not compared.
    EXPECT_EQ(Access::elasticLambdas(sim).size(), 20u);
}

TEST(RopeConstraintsTests, InterleavedIterationsMatchOneAtATime) {
    // The fixed seed repeats the same jitter on every run, so a mismatch can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-6, 6);
    for (int charms = 1; charms <= 3; ++charms) {
        for (int scene = 0; scene < 12; ++scene) {
            RopeSimulation sim = fittedRope(charms);
            sim.step(0.2 + scene * 0.05);
            // Scenes take turns by remainder: 0 leaves the rope free, 1 holds the bottom charm,
            // and 2 crowds the charms so that contacts take part.
            if (scene % 3 == 1) {
                ASSERT_TRUE(sim.beginDrag(sim.points().back().position));
            }
            if (scene % 3 == 2) {
                // Bring the charms together so the separation acts between iterations.
                auto& nodes = Access::points(sim);
                for (const auto& slot : sim.charmLayout().slots) {
                    nodes[static_cast<std::size_t>(slot.node)].position = nodes[6].position + Point{0, 3.0 * slot.node};
                }
            }
            // Starts at node 1 because the anchor must stay in place.
            for (std::size_t i = 1; i < sim.points().size(); ++i) {
                Access::points(sim)[i].position += Point{jitter(rng), jitter(rng)};
            }
            // The copy is taken after the last change to the scene, so both solvers start from
            // identical points.
            RopeSimulation reference = sim;
            Access::solveConstraints(sim);
            // Infinity lets the first iteration run whatever the tolerance is.
            double error = std::numeric_limits<double>::infinity();
            const RopeConfiguration& c = reference.configuration();
            for (int k = 0; k < c.constraintIterations && error >= c.convergenceTolerance; ++k) {
                const double links = reference.solveDistanceConstraints();
                // Links come first and charm separation second, and the larger movement of the two
                // decides whether to go on. Swapping them, or leaving the separation out of the
                // error, would change the result or the number of iterations.
                error = std::max(links, Access::separateCharms(reference));
            }
            // The comparison has no tolerance: interleaving may overlap the iterations, but each
            // link must still see the same inputs in the same order, or rounding alone would make
            // the points differ.
            ASSERT_EQ(sim.points(), reference.points()) << charms << " charms, scene " << scene;
            EXPECT_EQ(sim.contacts(), reference.contacts());
        }
    }
}
