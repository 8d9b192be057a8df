/*
 * Feeds a rope driver hand-made clock times and checks how it answers through its snapshot,
 * layers, pause flag and simulation. The tests build their own drivers, configure them with a
 * canvas, a charm or none, and a reduced-motion flag, and then step time forward one frame per
 * tick. No real clock is read, so a run depends on the passed times alone. The tests pin down what
 * wakes the rope, what stops it, and what must leave its shape untouched.
 */
#include "Views/Studio/PreviewRopeDriver.h"

#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/CustomCharm.h"
#include "Utilities/UUID.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>

using namespace tovrel;

namespace {

// In seconds, as tick() takes them; the default limit of 60 * 60 ticks in runUntilPaused is thus
// one minute of rope time.
constexpr double kFrame = 1.0 / 60;
constexpr Size kCanvas{300, 333};

CharmRef circle() { return std::make_shared<CircleCharm>(); }

CharmRef customCharm(double mass) {
    // The id is the same for every call, so two custom charms made here differ in their mass
    // alone. The parse result is dereferenced unchecked, so the literal must stay a valid UUID.
    CustomCharmEntry entry{*UUID::parse("6B29FC40-CA47-1067-B31D-00DD010662DA"), "Moth", {}, "", {}, {}};
    entry.metrics.mass = mass;
    QImage bitmap(8, 8, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::red);
    return std::make_shared<CustomCharm>(entry, bitmap);
}

// The last node's horizontal distance from the anchor, points.
double sideways(const PreviewRopeDriver& driver) {
    const auto& points = driver.simulation().points();
    return std::abs(points.back().position.x - driver.simulation().anchor().x);
}

// Runs frames until the driver pauses; the number of ticks, or -1 after `limit`.
int runUntilPaused(PreviewRopeDriver& driver, double& time, int limit = 60 * 60) {
    // The pause is checked before the tick, so a driver that is already paused gives 0 and leaves
    // time unchanged. Time is the caller's variable, which lets a test go on from the moment the
    // rope stopped.
    for (int i = 0; i < limit; ++i) {
        if (driver.isPaused()) return i;
        time += kFrame;
        driver.tick(time);
    }
    return -1;
}

} // namespace

TEST(PreviewRopeDriverTests, ANewDriverIsEmptyAndPaused) {
    PreviewRopeDriver driver;
    EXPECT_EQ(driver.snapshot(), RopeSnapshot());
    EXPECT_TRUE(driver.layers().empty());
    EXPECT_TRUE(driver.isPaused());
}

TEST(PreviewRopeDriverTests, ConfigureWithoutACharmStaysPausedUntilACharmComes) {
    PreviewRopeDriver driver;
    // A missing charm still gets a rope laid out, so the snapshot has points while the layers stay
    // empty and nothing runs.
    driver.configure(kCanvas, nullptr, false);
    EXPECT_TRUE(driver.layers().empty());
    EXPECT_TRUE(driver.isPaused());
    EXPECT_FALSE(driver.snapshot().points.empty());
    // Laid out straight at the starting tilt: the end hangs to one side.
    EXPECT_GT(sideways(driver), 10);

    driver.setCharm(circle());
    EXPECT_EQ(driver.layers().size(), 1u);
    EXPECT_FALSE(driver.isPaused());
}

TEST(PreviewRopeDriverTests, TheFirstTickOnlyRecordsTheTimeAndLongGapsDoNotStep) {
    PreviewRopeDriver driver;
    driver.configure(kCanvas, circle(), false);
    const RopeSnapshot laidOut = driver.snapshot();
    // There is no earlier time to measure from, so whatever the start value, this tick cannot
    // step.
    driver.tick(100);
    EXPECT_EQ(driver.snapshot(), laidOut);
    driver.tick(100 + kFrame);
    const RopeSnapshot moved = driver.snapshot();
    EXPECT_NE(moved, laidOut);
    driver.tick(100 + kFrame + 0.25); // a hitch: no step
    EXPECT_EQ(driver.snapshot(), moved);
    // One frame after the hitch, not after the last step. It moves the rope only if the skipped
    // tick still recorded its time; otherwise the gap would be about 0.267 s, longer than the
    // hitch that was just refused.
    driver.tick(100 + 2 * kFrame + 0.25);
    const RopeSnapshot later = driver.snapshot();
    EXPECT_NE(later, moved);
    driver.tick(50); // the clock went back: no step
    EXPECT_EQ(driver.snapshot(), later);
}

TEST(PreviewRopeDriverTests, TheRopeComesToRestPausesAndAPushMovesItAgain) {
    PreviewRopeDriver driver;
    driver.configure(kCanvas, circle(), false);
    EXPECT_FALSE(driver.isPaused());
    double time = 0;
    // Asserted, because the push below means nothing unless the rope has really come to rest
    // first.
    ASSERT_GE(runUntilPaused(driver, time), 0);
    EXPECT_TRUE(driver.simulation().isSleeping());

    driver.swing();
    EXPECT_FALSE(driver.isPaused());
    // The push displaces the rope at once, before any tick, so the snapshot taken next already
    // shows it.
    EXPECT_GT(sideways(driver), 10);
    const RopeSnapshot pushed = driver.snapshot();
    driver.tick(time + 5); // first tick after the push only records
    EXPECT_EQ(driver.snapshot(), pushed);
    driver.tick(time + 5 + kFrame);
    EXPECT_NE(driver.snapshot(), pushed);
}

TEST(PreviewRopeDriverTests, ReducedMotionHangsStraightAndIgnoresPushes) {
    PreviewRopeDriver driver;
    int published = 0;
    // Subscribed before configure(), so that the snapshot published by the layout itself is
    // counted.
    auto subscription = driver.snapshotChanged().subscribe([&] { ++published; });
    driver.configure(kCanvas, circle(), true);
    EXPECT_TRUE(driver.isPaused());
    EXPECT_LT(sideways(driver), 1e-6);
    EXPECT_GE(published, 1);
    const RopeSnapshot still = driver.snapshot();
    driver.swing();
    driver.playEntrance();
    EXPECT_EQ(driver.snapshot(), still);
    EXPECT_TRUE(driver.isPaused());

    // A resize under reduced motion draws the straight rope at the new anchor.
    driver.resize({500, 400});
    EXPECT_TRUE(driver.isPaused());
    // The anchor sits at half the canvas width: 500 / 2 = 250.
    EXPECT_NEAR(driver.simulation().anchor().x, 250, 1e-9);
    EXPECT_LT(sideways(driver), 1e-6);
    EXPECT_NE(driver.snapshot(), still);

    // Turning it off leaves the rope still until something moves it.
    driver.setReducesMotion(false);
    EXPECT_TRUE(driver.isPaused());
    driver.swing();
    EXPECT_FALSE(driver.isPaused());
}

TEST(PreviewRopeDriverTests, SetReducesMotionStraightensAndPauses) {
    PreviewRopeDriver driver;
    driver.configure(kCanvas, circle(), false);
    double time = 0;
    // The first of the ten ticks only records, so at most nine frames step before reduced motion
    // cuts in.
    for (int i = 0; i < 10; ++i) driver.tick(time += kFrame);
    driver.setReducesMotion(true);
    EXPECT_TRUE(driver.isPaused());
    EXPECT_LT(sideways(driver), 1e-6);
}

TEST(PreviewRopeDriverTests, ResizeIgnoresEmptyAndRepeatedSizes) {
    PreviewRopeDriver driver;
    driver.configure(kCanvas, circle(), false);
    double time = 0;
    ASSERT_GE(runUntilPaused(driver, time), 0);
    const RopeSnapshot rest = driver.snapshot();
    // Zero width, zero height, a negative width and the size already in use: none may wake a
    // resting rope or alter its snapshot.
    for (Size size : {Size{0, 300}, Size{300, 0}, Size{-5, 300}, kCanvas}) {
        driver.resize(size);
        EXPECT_EQ(driver.snapshot(), rest);
        EXPECT_TRUE(driver.isPaused());
    }
    // A real change of width moves the anchor from 150 to 320 / 2 = 160 and sets the rope going
    // again.
    driver.resize({320, 333});
    EXPECT_FALSE(driver.isPaused());
    EXPECT_NEAR(driver.simulation().anchor().x, 160, 1e-9);
}

TEST(PreviewRopeDriverTests, SetCharmWithoutACharmEmptiesOnlyTheLayers) {
    PreviewRopeDriver driver;
    driver.configure(kCanvas, customCharm(5), false);
    EXPECT_EQ(driver.simulation().charmMetrics().mass, 5);
    int layerChanges = 0;
    auto subscription = driver.layersChanged().subscribe([&] { ++layerChanges; });
    // Taking the charm away clears the picture but not the physics: the simulation keeps the mass
    // of 5 until another charm brings its own.
    driver.setCharm(nullptr);
    EXPECT_TRUE(driver.layers().empty());
    EXPECT_EQ(layerChanges, 1);
    EXPECT_EQ(driver.simulation().charmMetrics().mass, 5);

    driver.setCharm(customCharm(3));
    EXPECT_EQ(driver.simulation().charmMetrics().mass, 3);
    EXPECT_EQ(layerChanges, 2);
}

TEST(PreviewRopeDriverTests, NewMetricsDoNotLayTheRopeOutAgain) {
    PreviewRopeDriver driver;
    driver.configure(kCanvas, customCharm(2.6), false);
    double time = 0;
    // Lets the rope leave its starting layout, so that a fresh layout in setCharm() would show as
    // a jump of its end.
    for (int i = 0; i < 30; ++i) driver.tick(time += kFrame);
    const Point end = driver.simulation().points().back().position;
    driver.setCharm(customCharm(4));
    EXPECT_EQ(driver.simulation().points().back().position, end);
}

TEST(PreviewRopeDriverTests, SettlingEarlyRaisesTheRestSpeedAfterEveryResize) {
    PreviewRopeDriver early;
    // The last argument asks for early settling, which gives a rest speed of 24 instead of the
    // usual 4. The resize below must not bring the 4 back.
    early.configure(kCanvas, circle(), false, 1, true);
    EXPECT_EQ(early.simulation().configuration().restSpeed, 24);
    early.resize({400, 400});
    EXPECT_EQ(early.simulation().configuration().restSpeed, 24);

    PreviewRopeDriver usual;
    usual.configure(kCanvas, circle(), false);
    EXPECT_EQ(usual.simulation().configuration().restSpeed, 4);

    double a = 0, b = 0;
    const int earlyTicks = runUntilPaused(early, a);
    PreviewRopeDriver same;
    // Configured at the size the early driver was resized to, so the two tick counts compare ropes
    // on equal canvases.
    same.configure({400, 400}, circle(), false);
    const int usualTicks = runUntilPaused(same, b);
    ASSERT_GE(earlyTicks, 0);
    ASSERT_GE(usualTicks, 0);
    EXPECT_LT(earlyTicks, usualTicks);
}

TEST(PreviewRopeDriverTests, RepeatedConfigureKeepsTheRopesShapeAndTheLastTick) {
    PreviewRopeDriver driver;
    // Held in a variable so that both configure() calls get the very same charm object.
    const CharmRef charm = circle();
    driver.configure(kCanvas, charm, false);
    double time = 0;
    for (int i = 0; i < 20; ++i) driver.tick(time += kFrame);
    const Point end = driver.simulation().points().back().position;
    driver.configure(kCanvas, charm, false);
    EXPECT_EQ(driver.simulation().points().back().position, end);
    // Had configure() dropped the recorded time, this tick would only record and the step count
    // would show no step.
    driver.tick(time += kFrame); // steps straight away: the last date was kept
    EXPECT_GT(driver.simulation().lastStepCount(), 0);
}
