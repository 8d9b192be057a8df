#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tovrel;
using namespace tovrel::test;

TEST(RopeSimulationTests, ConstructionBuildsAStoppedChainAtTheStartAngle) {
    RopeSimulation sim;
    EXPECT_FALSE(sim.isRunning());
    ASSERT_EQ(sim.points().size(), 21u);
    EXPECT_EQ(sim.points()[0].inverseMass, 0);
    EXPECT_EQ(sim.points()[0].position, (Point{0, 0}));
    // A positive angle swings the chain toward −x.
    const Point last = sim.points().back().position;
    EXPECT_NEAR(last.x, -std::sin(0.38) * 220, 1e-9);
    EXPECT_NEAR(last.y, std::cos(0.38) * 220, 1e-9);
    EXPECT_EQ(sim.charmStack().size(), 1u);
    EXPECT_EQ(sim.charmMetrics(), CharmMetrics::standard());
    ASSERT_EQ(sim.charmLayout().slots.size(), 1u);
    EXPECT_EQ(sim.charmLayout().slots[0].node, 20);

    // A stack of more than four keeps four; an empty one falls back to the given measures.
    CharmMetrics heavy = CharmMetrics::standard();
    heavy.mass = 5;
    RopeSimulation five(RopeConfiguration::standard(), {}, heavy, std::vector<CharmMetrics>(5, heavy));
    EXPECT_EQ(five.charmStack().size(), 4u);
    RopeSimulation none(RopeConfiguration::standard(), {}, heavy, std::vector<CharmMetrics>{});
    EXPECT_EQ(none.charmStack(), std::vector<CharmMetrics>{heavy});
}

TEST(RopeSimulationTests, ChainBuilderPlacesAndWeighsNodes) {
    RopeConfiguration c = RopeConfiguration::standard();
    c.segmentCount = 3;
    c.segmentLength = 10;
    CharmMetrics light = CharmMetrics::standard();
    light.mass = 0;
    const auto chain = RopePoint::chain(c, {5, 5}, light, 0);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[3].position, (Point{5, 35}));
    EXPECT_EQ(chain[3].previousPosition, chain[3].position);
    EXPECT_EQ(chain[0].inverseMass, 0);
    EXPECT_EQ(chain[1].inverseMass, 1);
    EXPECT_EQ(chain[3].inverseMass, 1 / 0.0001);
}

TEST(RopeSimulationTests, StepsOwedForFrameTimes) {
    const double h = RopeConfiguration::standard().fixedTimeStep;
    struct Case {
        const char* name;
        double frame;
        int calls;
        int stepsPerCall;
        double owedAfter;
    } cases[] = {
        {"zero", 0, 1, 0, 0},
        {"negative", -1, 1, 0, 0},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 1, 0, 0},
        {"1/120 three times", 1.0 / 120, 3, 2, 0},
        {"1/60", 1.0 / 60, 1, 4, 0},
        {"1 s is capped at 0.1 s", 1.0, 1, 24, 0},
        {"infinite", std::numeric_limits<double>::infinity(), 1, 24, 0},
        {"half a step", h / 2, 1, 0, h / 2},
    };
    for (const auto& c : cases) {
        RopeSimulation sim = fittedRope();
        for (int i = 0; i < c.calls; ++i) {
            sim.step(c.frame);
            EXPECT_EQ(sim.lastStepCount(), c.stepsPerCall) << c.name;
        }
        EXPECT_NEAR(sim.accumulator(), c.owedAfter, 1e-12) << c.name;
        EXPECT_TRUE(allFinite(sim)) << c.name;
    }
}

TEST(RopeSimulationTests, NothingIsOwedWhileStopped) {
    RopeSimulation sim;
    sim.step(0.05);
    EXPECT_EQ(sim.lastStepCount(), 0);
    EXPECT_EQ(sim.accumulator(), 0);
    sim.start();
    sim.step(0.003);
    sim.stop();
    EXPECT_FALSE(sim.isRunning());
    EXPECT_EQ(sim.accumulator(), 0);
    // Restarting continues from the nodes it had.
    const auto before = sim.points();
    sim.start();
    EXPECT_EQ(sim.points(), before);
}

namespace {
// A rope asleep at rest, woken, with node 5 pinned where it is and carrying a displacement of
// `speed` along x for good: nothing moves it, so every step sees the same motion.
RopeSimulation ropeWithAStaleNode(double speed) {
    RopeSimulation sim;
    sim.resetToHanging(); // straight down from (0, 0): every x is exactly 0
    sim.start();
    EXPECT_GT(framesUntilAsleep(sim), 0);
    sim.wake();
    RopePoint& node = Access::points(sim)[5];
    node.inverseMass = 0;
    node.previousPosition = node.position - Point{speed * sim.configuration().fixedTimeStep, 0};
    return sim;
}
} // namespace

TEST(RopeSimulationTests, SleepComesAfterOneSecondOfStillStepsHoweverFramesAreSliced) {
    const double rest = RopeConfiguration::standard().restSpeed;
    ASSERT_EQ(RopeConfiguration::standard().stepsBeforeSleep(), 240);
    struct Case {
        const char* name;
        double speed;                 // of the pinned node, points per second
        std::vector<double> pattern;  // frame durations, repeated
        int stepsToSleep;             // −1: awake after 2000 steps
    } cases[] = {
        {"exactly the rest speed is still, 240 Hz", rest, {1.0 / 240}, 240},
        {"60 Hz", rest, {1.0 / 60}, 240},
        {"30 Hz", rest, {1.0 / 30}, 240},
        {"1000 Hz", rest, {1.0 / 1000}, 240},
        {"frames too short for a step count for nothing", rest, {1.0 / 240, 1e-9, 1e-9, 1e-9}, 240},
        {"uneven frames", rest, {1.0 / 90, 1.0 / 37, 0.0007, 1.0 / 144}, 240},
        {"faster than the rest speed keeps it awake", rest * 1.001, {1.0 / 60}, -1},
        {"at 1000 Hz too", rest * 1.001, {1.0 / 1000}, -1},
    };
    // Frames only decide when the flag is looked at: the steps, and so the still steps, are
    // the same whatever the slicing.
    int reference = -1;
    for (const auto& c : cases) {
        RopeSimulation sim = ropeWithAStaleNode(c.speed);
        ASSERT_EQ(sim.points()[5].displacement().x, c.speed * sim.configuration().fixedTimeStep) << c.name;
        int steps = 0;
        int stillBefore = 0;
        int longestFrame = 0;
        for (std::size_t frame = 0; !sim.isSleeping() && steps < 2000; ++frame) {
            stillBefore = sim.stillSteps();
            sim.step(c.pattern[frame % c.pattern.size()]);
            steps += sim.lastStepCount();
            longestFrame = std::max(longestFrame, sim.lastStepCount());
            if (sim.lastStepCount() == 0) {
                EXPECT_FALSE(sim.isSleeping()) << c.name;
                EXPECT_EQ(sim.stillSteps(), stillBefore) << c.name;
            }
        }
        if (c.stepsToSleep < 0) {
            EXPECT_FALSE(sim.isSleeping()) << c.name;
            EXPECT_EQ(sim.stillSteps(), 0) << c.name;
            continue;
        }
        // Asleep on the frame that ran the 240th consecutive still step.
        ASSERT_TRUE(sim.isSleeping()) << c.name;
        EXPECT_LT(stillBefore, c.stepsToSleep) << c.name;
        EXPECT_GE(sim.stillSteps(), c.stepsToSleep) << c.name;
        if (reference < 0) reference = steps; // one step per frame
        EXPECT_GE(steps, reference) << c.name;
        EXPECT_LT(steps, reference + longestFrame) << c.name;
        // Asleep, it owes nothing and ignores frames until woken.
        const double owed = sim.accumulator();
        sim.step(1.0);
        EXPECT_EQ(sim.lastStepCount(), 0) << c.name;
        EXPECT_EQ(sim.accumulator(), owed) << c.name;
    }
}

TEST(RopeSimulationTests, ASwingSleepsNearItsRestAtEveryFrameRate) {
    for (double hertz : {30.0, 60.0, 120.0, 144.0, 240.0, 1000.0}) {
        RopeSimulation sim = fittedRope(); // swings from the start angle
        ASSERT_GT(framesUntilAsleep(sim, 1 / hertz), 0) << hertz;
        const double aside = std::abs(sim.points().back().position.x - sim.anchor().x);
        EXPECT_LE(aside, 0.002 * sim.configuration().totalLength()) << hertz << " Hz";
    }
    // A frame that owes no step (a timer firing early) is no still frame: one step at a turning
    // point, then any number of empty frames, leaves the rope awake and swinging.
    RopeSimulation early = fittedRope();
    early.step(1.0 / 240);
    const int still = early.stillSteps();
    for (int i = 0; i < 1000; ++i) early.step(1e-9);
    EXPECT_FALSE(early.isSleeping());
    EXPECT_EQ(early.stillSteps(), still);
}

TEST(RopeSimulationTests, AMovingBeadKeepsTheRopeAwake) {
    RopeSimulation sim = fittedRope();
    sim.setBeads({twoBeads()});
    sim.resetToHanging();
    ASSERT_GT(framesUntilAsleep(sim), 0);
    sim.wake();
    // Every node pinned and still; only the top bead, set well above its home, slides back.
    for (std::size_t i = 0; i < sim.points().size(); ++i) {
        sim.setInverseMass(0, static_cast<int>(i));
        Access::points(sim)[i].previousPosition = sim.points()[i].position;
    }
    RopeBead& bead = Access::beads(sim)[1];
    bead.arc -= 40;
    bead.position = bead.previousPosition = sim.curve().point(bead.arc);
    const double threshold = sim.configuration().restSpeed * sim.configuration().fixedTimeStep;
    int step = 0;
    int lastMoving = 0;
    while (!sim.isSleeping() && step < 4000) {
        sim.step(1.0 / 240);
        ++step;
        for (const RopeBead& b : sim.beads()) {
            if (b.displacement().magnitude() > threshold) lastMoving = step;
        }
    }
    EXPECT_GT(lastMoving, 10);
    EXPECT_EQ(step, lastMoving + 240);
}

TEST(RopeSimulationTests, WakeCallsOnWakeOnlyFromSleep) {
    RopeSimulation sim = fittedRope();
    sim.resetToHanging();
    int wakes = 0;
    sim.onWake = [&wakes] { ++wakes; };
    sim.wake();
    EXPECT_EQ(wakes, 0);
    ASSERT_GT(framesUntilAsleep(sim), 0);
    sim.wake();
    EXPECT_EQ(wakes, 1);
    EXPECT_FALSE(sim.isSleeping());
    EXPECT_EQ(sim.stillSteps(), 0);
}

TEST(RopeSimulationTests, ImpulsesOnlyMoveFreeNodes) {
    RopeSimulation sim = fittedRope();
    ASSERT_GT(framesUntilAsleep(sim), 0);
    const auto before = sim.points();
    for (int index : {0, 21, -1}) {
        sim.applyImpulse({100, 0}, index);
        EXPECT_TRUE(sim.isSleeping()) << index;
    }
    sim.applyImpulse({std::numeric_limits<double>::quiet_NaN(), 0}, 5);
    EXPECT_TRUE(sim.isSleeping());
    EXPECT_EQ(sim.points(), before);

    sim.applyImpulse({120, -60}, 20);
    EXPECT_FALSE(sim.isSleeping());
    const Point d = sim.points()[20].displacement();
    EXPECT_NEAR(d.x, 120 * sim.configuration().fixedTimeStep, 1e-12);
    EXPECT_NEAR(d.y, -60 * sim.configuration().fixedTimeStep, 1e-12);

    sim.setInverseMass(0.25, 3);
    sim.setInverseMass(0.25, 99);
    EXPECT_EQ(sim.points()[3].inverseMass, 0.25);
}

TEST(RopeSimulationTests, ReducedMotionStartsHangingStraight) {
    RopeSimulation reduced;
    reduced.setMotion(RopeMotion::reduced);
    reduced.start();
    EXPECT_EQ(reduced.points().back().position.x, 0);
    EXPECT_EQ(reduced.configuration().throwScale, 0.55);

    // Full motion keeps the swinging chain it was built with.
    RopeSimulation full;
    const auto before = full.points();
    full.start();
    EXPECT_EQ(full.points(), before);
    EXPECT_LT(full.points().back().position.x, -1);
}

TEST(RopeSimulationTests, ResetKeepsIntroductionAndStopsTheDrag) {
    RopeSimulation sim = fittedRope();
    sim.resetToHanging();
    ASSERT_TRUE(sim.beginDrag(sim.points().back().position));
    sim.step(0.02);
    sim.reset();
    EXPECT_FALSE(sim.isDragging());
    EXPECT_EQ(sim.accumulator(), 0);
    EXPECT_EQ(sim.lastStepCount(), 0);
    EXPECT_TRUE(sim.isRunning());
    EXPECT_EQ(sim.liftReel(), 1);
    EXPECT_FALSE(sim.liftNode());
}

TEST(RopeSimulationTests, ResizeFitsAndKeepsTheNodes) {
    RopeSimulation sim;
    sim.setBeads({twoBeads()});
    sim.resize(kCanvas);
    EXPECT_NEAR(sim.configuration().segmentLength, 14.49, 1e-12);
    EXPECT_NEAR(sim.anchor().x, 200, 1e-12);
    EXPECT_NEAR(sim.anchor().y, 4.2, 1e-12);
    sim.start();
    sim.step(0.05);

    // The same node count: the nodes stay where they are and the next steps pull them over.
    const auto nodes = sim.points();
    const auto beads = sim.beads();
    sim.resize({600, 420});
    ASSERT_EQ(sim.points().size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(sim.points()[i].position, nodes[i].position) << i;
        EXPECT_EQ(sim.points()[i].previousPosition, nodes[i].previousPosition) << i;
    }
    EXPECT_EQ(sim.anchor(), (Point{300, 4.2}));
    // A width change keeps the radii, so every bead keeps its motion.
    ASSERT_EQ(sim.beads().size(), beads.size());
    for (std::size_t i = 0; i < beads.size(); ++i) EXPECT_EQ(sim.beads()[i], beads[i]) << i;

    // A height change alters the unit, the radii and the rest offsets: the beads start afresh.
    sim.resize({600, 300});
    ASSERT_EQ(sim.beads().size(), beads.size());
    EXPECT_NE(sim.beads()[0].restOffset, beads[0].restOffset);
    EXPECT_EQ(sim.beads()[0].position, sim.beads()[0].previousPosition);
}

TEST(RopeSimulationTests, ResizeToAnotherNodeCountRebuildsTheChain) {
    RopeConfiguration shortRope = RopeConfiguration::standard();
    shortRope.segmentCount = 8;
    RopeSimulation sim(shortRope);
    ASSERT_EQ(sim.points().size(), 9u);
    sim.resize(kCanvas);
    ASSERT_EQ(sim.points().size(), 21u);
    const Point last = sim.points().back().position;
    EXPECT_NEAR(last.x - sim.anchor().x, -std::sin(0.38) * 20 * 14.49, 1e-9);
}

TEST(RopeSimulationTests, TheFirstFitOfARopeThatNeverMovedLaysItOutForTheCanvas) {
    struct Case {
        const char* name;
        void (*setUp)(RopeSimulation&);
        double angle;     // of the chain laid out on the canvas
        double reel;      // its length factor
    } cases[] = {
        {"started with a swing", [](RopeSimulation& sim) { sim.start(); }, 0.38, 1},
        {"hung straight", [](RopeSimulation& sim) { sim.resetToHanging(); sim.start(); }, 0, 1},
        {"reduced motion", [](RopeSimulation& sim) { sim.setMotion(RopeMotion::reduced); sim.start(); }, 0, 1},
        {"introduction begun", [](RopeSimulation& sim) { sim.start(); sim.beginIntro(); }, 0, 0.03},
    };
    for (const auto& c : cases) {
        // Built, configured and started as the overlay does, and only then fitted to its canvas.
        RopeSimulation sim;
        sim.setCharmStack(std::vector<CharmMetrics>(3, CharmMetrics::standard()));
        sim.setBeads({twoBeads()});
        c.setUp(sim);
        (void)sim.snapshot();
        sim.resize(kCanvas);
        const double length = sim.configuration().totalLength() * c.reel;
        const Point end = sim.points().back().position;
        EXPECT_NEAR(end.x, sim.anchor().x - std::sin(c.angle) * length, 1e-9) << c.name;
        EXPECT_NEAR(end.y, sim.anchor().y + std::cos(c.angle) * length, 1e-9) << c.name;
        EXPECT_EQ(sim.points().back().displacement(), (Point{})) << c.name;
        // The first second: the charm hangs below the anchor and never whips.
        double fastest = 0;
        for (int i = 0; i < 240; ++i) {
            sim.step(1.0 / 240);
            fastest = std::max(fastest, sim.points().back().displacement().magnitude() * 240);
            ASSERT_GT(sim.points().back().position.y, sim.anchor().y) << c.name << " step " << i;
        }
        EXPECT_LT(fastest, 1500) << c.name;
    }
}

TEST(RopeSimulationTests, SettersThatChangeNothingDoNotWake) {
    RopeSimulation sim = fittedRope();
    ASSERT_GT(framesUntilAsleep(sim), 0);
    const RopeConfiguration tuned = sim.configuration();
    sim.setStyle(RopeStyle::thread);
    sim.setMotion(RopeMotion::full);
    sim.setTimeProfile(RopeTimeProfile::afternoon);
    sim.setCharmSize(1, kCanvas);
    sim.setRopeLength(1, std::nullopt, kCanvas);
    sim.setRopePhysics(RopePhysics::standard);
    sim.setCharmStack({CharmMetrics::standard()});
    sim.setBeads({});
    sim.setCharmSize(std::numeric_limits<double>::quiet_NaN(), kCanvas);
    sim.setRopeLength(std::numeric_limits<double>::infinity(), std::nullopt, kCanvas);
    EXPECT_TRUE(sim.isSleeping());
    EXPECT_EQ(sim.configuration(), tuned);
}

TEST(RopeSimulationTests, SettersRetuneAndWakeAsTheyShould) {
    RopeSimulation sim = fittedRope();
    ASSERT_GT(framesUntilAsleep(sim), 0);
    // Time of day and motion retune without waking.
    sim.setTimeProfile(RopeTimeProfile::night);
    EXPECT_NEAR(sim.configuration().damping, 0.9987, 1e-12);
    sim.setMotion(RopeMotion::reduced);
    EXPECT_EQ(sim.configuration().throwScale, 0.55);
    EXPECT_TRUE(sim.isSleeping());
    EXPECT_NEAR(sim.configuration().segmentLength, 14.49, 1e-12);

    sim.setStyle(RopeStyle::goldChain);
    EXPECT_FALSE(sim.isSleeping());
    EXPECT_EQ(sim.configuration().constraintIterations, 320);
    EXPECT_NEAR(sim.points().back().inverseMass, 1 / (2.6 * 1.4), 1e-12);

    ASSERT_GT(framesUntilAsleep(sim), 0);
    sim.setRopeLength(0.8, std::nullopt, kCanvas);
    EXPECT_FALSE(sim.isSleeping());
    EXPECT_NEAR(sim.configuration().segmentLength, 0.8 * 289.8 / 20, 1e-9);
    sim.setRopeLength(0.8, 1.2, kCanvas); // the canvas length alone also refits
    EXPECT_EQ(sim.canvasRopeLength(), 1.2);
    EXPECT_LT(sim.configuration().segmentLength, 0.8 * 289.8 / 20);

    ASSERT_GT(framesUntilAsleep(sim), 0);
    sim.setCharmSize(1.3, kCanvas);
    EXPECT_FALSE(sim.isSleeping());
    EXPECT_EQ(sim.configuration().charmSizeScale, 1.3);

    ASSERT_GT(framesUntilAsleep(sim), 0);
    sim.setRopePhysics(RopePhysics::elastic);
    EXPECT_FALSE(sim.isSleeping());
}

TEST(RopeSimulationTests, OneStepRunsItsSubStepsInOrder) {
    // The anchor is re-pinned at the start of a step, so a moved anchor carries no velocity.
    RopeSimulation sim = fittedRope();
    Access::points(sim)[0].position = {0, 0};
    Access::points(sim)[0].previousPosition = {-50, -50};
    Access::advance(sim);
    EXPECT_EQ(sim.points()[0].position, sim.anchor());
    EXPECT_EQ(sim.points()[0].previousPosition, sim.anchor());
    // A frame's steps leave the cord refreshed after the last of them, ending at the last node
    // (without beads it is not followed from step to step).
    sim.step(4 * sim.configuration().fixedTimeStep);
    EXPECT_EQ(sim.curve().samples.back(), sim.points().back().position);
    EXPECT_EQ(sim.charmSpans().size(), 1u);
}

TEST(RopeSimulationTests, IntegrationDampsLimitsAndFalls) {
    RopeSimulation sim = fittedRope();
    sim.resetToHanging();
    auto& nodes = Access::points(sim);
    const double h = sim.configuration().fixedTimeStep;
    // A node flung far faster than the speed limit moves no farther than the limit allows in one step.
    nodes[10].previousPosition = nodes[10].position - Point{1000, 0};
    const Point before = nodes[10].position;
    Access::advance(sim);
    // Constraints pull it back, but the step it took before them was at most the limit.
    EXPECT_LE((sim.points()[10].position - before).magnitude(), sim.configuration().maximumSpeed * h + 1e-9);
    EXPECT_TRUE(allFinite(sim));
}

TEST(RopeSimulationTests, BadInputLeavesAFiniteSaneRope) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CharmMetrics dot = CharmMetrics::standard();
    dot.radiusRatio = 0;
    CharmMetrics weightless = CharmMetrics::standard();
    weightless.mass = 0;
    struct Case {
        const char* name;
        Size canvas;
        std::vector<CharmMetrics> charms;
        std::vector<double> frames;
        std::optional<Point> dragTo;
    } cases[] = {
        {"zero and negative frames", kCanvas, {CharmMetrics::standard()}, {0, -1, -1e9, 0}, std::nullopt},
        {"a frame of many seconds", kCanvas, {CharmMetrics::standard()}, {30, 1e9, 600}, std::nullopt},
        {"zero-sized canvas", {0, 0}, {CharmMetrics::standard(), CharmMetrics::standard()}, {0.1, 1}, std::nullopt},
        {"canvas that is not a number", {nan, nan}, {CharmMetrics::standard()}, {0.1}, std::nullopt},
        {"charms of zero radius and mass", kCanvas, {dot, weightless, dot}, {0.5, 2}, std::nullopt},
        {"drag far outside the canvas", kCanvas, {CharmMetrics::standard()}, {0.1, 0.1, 1}, Point{-1e7, 1e9}},
        {"NaN pointer", kCanvas, {CharmMetrics::standard()}, {0.1, 0.1}, Point{nan, nan}},
    };
    for (const auto& c : cases) {
        RopeSimulation sim;
        sim.resize(c.canvas);
        sim.setCharmStack(c.charms);
        sim.setBeads({twoBeads()});
        sim.start();
        if (c.dragTo) {
            ASSERT_TRUE(sim.beginDrag(sim.points().back().position)) << c.name;
            sim.updateDrag(*c.dragTo, *c.dragTo);
        }
        for (double frame : c.frames) sim.step(frame);
        sim.endDrag();
        for (int i = 0; i < 120; ++i) sim.step(1.0 / 60);
        EXPECT_TRUE(allFinite(sim)) << c.name;
        EXPECT_TRUE(isFinite(sim.snapshot().charmCenter())) << c.name;
        EXPECT_LT(sim.measuredMaximumStretch(), 2) << c.name;
        EXPECT_GT(framesUntilAsleep(sim), -1) << c.name;
    }
}
