/*
 * Drives SimulationClock through a fake display link, so that frames and timestamps come from the
 * test and nothing waits for a screen. Fixture hands the clock a FakeLink and shares a State with
 * it, through which a test delivers frames, sets the time and reads back the ranges the clock
 * asked for. The deltas passed to onTick collect in a vector. start() has to come before frame(),
 * because frame() calls the handler that the clock installs on the link. The last test covers the
 * rate and delay arithmetic of FramePacing without a clock.
 */
#include "Physics/SimulationClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tovrel;

namespace {

// A link whose frames and time the test drives.
struct FakeLink final : DisplayLink {
    // Shared between the test and the link, so it can still be read after the clock has destroyed
    // the link.
    struct State {
        std::function<void(double)> handler;
        std::vector<FrameRateRange> ranges;
        double time = 0;
        // Cleared by the link's destructor, which is how a test sees that the clock let go of its
        // link.
        bool alive = true;
    };
    explicit FakeLink(std::shared_ptr<State> s) : state(std::move(s)) {}
    ~FakeLink() override { state->alive = false; }
    void setHandler(std::function<void(double)> h) override { state->handler = std::move(h); }
    // Appends instead of overwriting, so a test can tell that a repeated request sent no second
    // range.
    void setPreferredFrameRateRange(const FrameRateRange& r) override { state->ranges.push_back(r); }
    double now() const override { return state->time; }
    std::shared_ptr<State> state;
};

struct Fixture {
    std::shared_ptr<FakeLink::State> link = std::make_shared<FakeLink::State>();
    SimulationClock clock;
    std::vector<double> ticks;

    Fixture() {
        // The lambda keeps this Fixture's address, so a Fixture must not be copied or moved while
        // its clock may tick.
        clock.onTick = [this](double dt) { ticks.push_back(dt); };
    }
    void start() { clock.start(std::make_unique<FakeLink>(link)); }
    void frame(double t) {
        // Set before the handler runs, so now() agrees with the frame's timestamp if it is read
        // during the tick.
        link->time = t;
        link->handler(t);
    }
};

} // namespace

TEST(SimulationClockTests, FramesGiveTheirDeltas) {
    Fixture f;
    f.start();
    ASSERT_TRUE(f.clock.isRunning());
    EXPECT_EQ(f.link->ranges, std::vector<FrameRateRange>{FrameRateRange::normal()});
    f.frame(10.0); // the first frame only records the time
    EXPECT_TRUE(f.ticks.empty());
    f.frame(10.0 + 1.0 / 120);
    f.frame(10.0 + 1.0 / 120); // same timestamp: no tick
    f.frame(10.0 + 0.01);       // (a backwards stamp below would give none either)
    f.frame(9.0);
    f.frame(12.0); // not capped here; the simulation caps what it owes
    ASSERT_EQ(f.ticks.size(), 3u);
    EXPECT_NEAR(f.ticks[0], 1.0 / 120, 1e-12);
    // Measured from the tick before: 0.01 - 0.00833 is about 0.00167.
    EXPECT_NEAR(f.ticks[1], 0.01 - 1.0 / 120, 1e-12);
    // 12 - 9 = 3: the backwards stamp gave no tick but did become the new reference. Measured from
    // 10.01 the delta would be 1.99.
    EXPECT_NEAR(f.ticks[2], 3.0, 1e-12);
    EXPECT_EQ(f.clock.lastTimestamp(), 12.0);
}

TEST(SimulationClockTests, ThrottlingNeedsALink) {
    Fixture f;
    // A request made before start() is dropped, not remembered: the clock is still unthrottled
    // once it runs.
    f.clock.setThrottled(true);
    EXPECT_FALSE(f.clock.isThrottled());
    f.start();
    EXPECT_FALSE(f.clock.isThrottled());
    f.clock.setThrottled(true);
    // The repeat must send nothing, so the list below holds a single throttled range.
    f.clock.setThrottled(true);
    EXPECT_TRUE(f.clock.isThrottled());
    EXPECT_EQ(f.link->ranges, (std::vector<FrameRateRange>{FrameRateRange::normal(), FrameRateRange::throttled()}));
    f.clock.setThrottled(false);
    EXPECT_EQ(f.link->ranges.back(), FrameRateRange::normal());
    EXPECT_EQ(FrameRateRange::throttled(), (FrameRateRange{10, 30, 30}));
    EXPECT_EQ(FrameRateRange::normal(), (FrameRateRange{60, 120, 120}));
}

TEST(SimulationClockTests, WakeTicksAtOnceWithABoundedDelta) {
    // The delta of a wake is the time since the last frame, at most 1/60: 0.004 s passes whole,
    // while 2 s becomes about 0.0167. A zero or negative gap gives no tick, yet the throttling
    // ends all the same. The first frame gives no tick, so the expected ticks come from the wake
    // alone.
    struct Case {
        const char* name;
        double sinceLastFrame;
        std::vector<double> ticks;
    } cases[] = {
        {"right after a frame", 0.004, {0.004}},
        {"two seconds later", 2.0, {1.0 / 60}},
        {"no time at all", 0, {}},
        {"clock went back", -1, {}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.start();
        f.frame(5.0);
        f.clock.setThrottled(true);
        f.link->time = 5.0 + c.sinceLastFrame;
        f.clock.wake();
        EXPECT_FALSE(f.clock.isThrottled()) << c.name;
        // A wrong count ends the test here, before the loop could index past the end of f.ticks.
        ASSERT_EQ(f.ticks.size(), c.ticks.size()) << c.name;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(f.ticks[i], c.ticks[i], 1e-12) << c.name;
    }
    // The next regular frame measures from the extra tick.
    Fixture f;
    f.start();
    f.frame(5.0);
    f.link->time = 5.005;
    f.clock.wake();
    f.frame(5.008);
    ASSERT_EQ(f.ticks.size(), 2u);
    // 5.008 - 5.005 = 0.003. If wake() did not move the last timestamp, this would be 0.008 and 5
    // ms would count twice.
    EXPECT_NEAR(f.ticks[1], 0.003, 1e-12);
}

TEST(SimulationClockTests, WakeFromInsideATickDoesNotRecurse) {
    Fixture f;
    f.start();
    f.frame(1.0);
    f.clock.setThrottled(true);
    int calls = 0;
    f.clock.onTick = [&](double) {
        ++calls;
        // Time moves on during the tick, so the nested wake() has a positive gap to deliver. With
        // a zero gap it would give no tick anyway, and the test would prove nothing about
        // recursion.
        f.link->time += 0.005;
        f.clock.wake();
    };
    f.frame(1.02);
    EXPECT_EQ(calls, 1);
    // The nested wake() gives no tick of its own but still ends the throttling.
    EXPECT_FALSE(f.clock.isThrottled());
    EXPECT_FALSE(f.clock.isTicking());
    // Before the first frame there is nothing to measure from.
    Fixture fresh;
    fresh.start();
    fresh.clock.wake();
    EXPECT_TRUE(fresh.ticks.empty());
    // Without a link, nothing at all.
    SimulationClock idle;
    idle.wake();
    EXPECT_FALSE(idle.isRunning());
}

TEST(SimulationClockTests, RestingSlowsOnlyAThrottledClockAndEverythingFasterEndsIt) {
    // Only a throttled clock rests; an unthrottled or stopped one ignores the request.
    Fixture f;
    f.clock.setResting(true);
    f.start();
    f.clock.setResting(true);
    EXPECT_FALSE(f.clock.isResting());
    EXPECT_EQ(f.link->ranges, std::vector<FrameRateRange>{FrameRateRange::normal()});
    EXPECT_EQ(FrameRateRange::resting(), (FrameRateRange{1, 2, 2}));
    // 60 lies above the range {1, 2, 2}, so its upper limit, 2, is the result.
    EXPECT_EQ(FramePacing::frameRate(FrameRateRange::resting(), 60), 2);

    struct Case {
        const char* name;
        std::function<void(Fixture&)> end;
        FrameRateRange range; // the link's range afterwards
        bool throttled;
    } cases[] = {
        {"rest ends", [](Fixture& c) { c.clock.setResting(false); }, FrameRateRange::throttled(), true},
        {"throttled again: still resting", [](Fixture& c) { c.clock.setThrottled(true); }, FrameRateRange::resting(), true},
        {"the rope wakes", [](Fixture& c) { c.clock.wake(); }, FrameRateRange::normal(), false},
        {"unthrottled", [](Fixture& c) { c.clock.setThrottled(false); }, FrameRateRange::normal(), false},
    };
    for (const auto& c : cases) {
        Fixture r;
        r.start();
        r.frame(1.0);
        r.clock.setThrottled(true);
        r.clock.setResting(true);
        // Repeated on purpose: the resting range may appear only once in the list below.
        r.clock.setResting(true);
        ASSERT_TRUE(r.clock.isResting()) << c.name;
        EXPECT_EQ(r.link->ranges, (std::vector<FrameRateRange>{FrameRateRange::normal(), FrameRateRange::throttled(),
                                                               FrameRateRange::resting()}))
            << c.name;
        c.end(r);
        // The expected range also tells whether the clock should still rest; only the case that
        // throttles again expects the resting range.
        EXPECT_EQ(r.clock.isResting(), c.range == FrameRateRange::resting()) << c.name;
        EXPECT_EQ(r.clock.isThrottled(), c.throttled) << c.name;
        EXPECT_EQ(r.link->ranges.back(), c.range) << c.name;
    }
    // A resting clock still ticks, with the whole time between its slow frames.
    Fixture slow;
    slow.start();
    slow.frame(1.0);
    slow.clock.setThrottled(true);
    slow.clock.setResting(true);
    slow.frame(1.5);
    ASSERT_EQ(slow.ticks.size(), 1u);
    // 1.5 - 1.0 = 0.5: a regular frame passes the whole gap, unlike wake(), which limits it to
    // 1/60.
    EXPECT_NEAR(slow.ticks[0], 0.5, 1e-12);
    slow.clock.stop();
    EXPECT_FALSE(slow.clock.isResting());
}

TEST(SimulationClockTests, StopAndStartAgainIgnoresTheTimeStopped) {
    Fixture f;
    f.start();
    f.frame(1.0);
    f.clock.setThrottled(true);
    f.clock.stop();
    EXPECT_FALSE(f.link->alive);
    EXPECT_FALSE(f.clock.isRunning());
    EXPECT_FALSE(f.clock.isThrottled());
    // With the timestamp cleared, the frame at 50.0 below only records the time. Otherwise it
    // would give a tick of 49 s.
    EXPECT_FALSE(f.clock.lastTimestamp());

    auto second = std::make_shared<FakeLink::State>();
    // The next link needs a State of its own, because the old one keeps the recorded ranges and an
    // alive flag that is already false.
    f.link = second;
    f.start();
    f.frame(50.0);
    EXPECT_TRUE(f.ticks.empty());
    f.frame(50.01);
    ASSERT_EQ(f.ticks.size(), 1u);
    // A second start while running keeps the link it has.
    auto spare = std::make_shared<FakeLink::State>();
    f.clock.start(std::make_unique<FakeLink>(spare));
    // The refused link is not kept for later: it is already destroyed when start() returns.
    EXPECT_FALSE(spare->alive);
    EXPECT_TRUE(second->alive);
}

TEST(SimulationClockTests, FramePacing) {
    // The refresh rate is clamped into the range: 144 comes down to 120, 100 stays, and both 30
    // and an unknown 0 come up to 60.
    struct Case {
        const char* name;
        FrameRateRange range;
        double refresh;
        double rate;
    } cases[] = {
        {"60 Hz screen", FrameRateRange::normal(), 60, 60},
        {"144 Hz screen", FrameRateRange::normal(), 144, 120},
        {"100 Hz screen", FrameRateRange::normal(), 100, 100},
        {"slow screen still gets the minimum", FrameRateRange::normal(), 30, 60},
        {"unknown refresh", FrameRateRange::normal(), 0, 60},
        {"throttled on 60 Hz", FrameRateRange::throttled(), 60, 30},
        {"throttled on 24 Hz", FrameRateRange::throttled(), 24, 24},
    };
    for (const auto& c : cases) EXPECT_EQ(FramePacing::frameRate(c.range, c.refresh), c.rate) << c.name;

    FramePacing::Pacer pacer;
    pacer.setRate(120);
    EXPECT_NEAR(pacer.delayAfter(0), 1.0 / 120, 1e-12);
    // Fired a little late: the next deadline stays on the grid.
    EXPECT_NEAR(pacer.delayAfter(1.0 / 120 + 0.002), 1.0 / 120 - 0.002, 1e-12);
    // Far behind: the grid starts again.
    EXPECT_NEAR(pacer.delayAfter(5), 1.0 / 120, 1e-12);
    // After a negative rate the period is still 1/120, so the pacer never works with a negative
    // period.
    pacer.setRate(-3);
    EXPECT_NEAR(pacer.period(), 1.0 / 120, 1e-12);
}
