/*
 * Drives the hanging charm of the About page by hand: a manual clock is advanced and frame()
 * called, so no test waits for a real timer. The cases follow one cycle: a new nudge value starts
 * the ticking, the rope swings and settles, and the ticking stops. Reduced motion and repeated
 * values must not start that cycle.
 */
#include "Views/Customize/AboutHero.h"

#include "Models/Charms/CircleCharm.h"
#include "Platform/ManualClock.h"
#include "Platform/MemoryDesktopSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovrel;

namespace {

// Each call makes a new object, which the last test needs to tell identity from sameness of the
// pointer.
CharmRef circle() { return std::make_shared<CircleCharm>(); }

// The clock and the desktop settings are declared before the hero, which is built with them, so
// they also outlive it.
struct Hero {
    ManualClock clock{100};
    MemoryDesktopSettings desktop;
    AboutHero hero;

    explicit Hero(bool reduces = false)
        : desktop(reduces), hero({.height = 152, .ropeStyle = RopeStyle::thread, .charmSize = 1.9, .playsEntrance = false},
                                 circle(), clock, &desktop) {
        hero.resize(158, 152);
        hero.show();
    }
    // How far the free end of the rope hangs from the vertical through its anchor.
    double sideways() const {
        const auto& points = hero.driver().simulation().points();
        return std::abs(points.back().position.x - hero.driver().simulation().anchor().x);
    }
    // Runs the timer's frames by hand until it stops; the frames run, or -1.
    int runUntilStopped(int limit = 60 * 60) {
        // The clock moves before the frame is drawn, so each frame sees a sixtieth of a second
        // pass. The default limit is 3600 frames, one minute of swinging.
        for (int i = 0; i < limit; ++i) {
            if (!hero.isTicking()) return i;
            clock.advance(1.0 / 60);
            hero.frame();
        }
        return -1;
    }
};

} // namespace

TEST(AboutHero, TicksOnlyWhileUnpausedAndStopsItsTimerAtRest) {
    Hero h;
    // Hung at its first showing, the rope settles, then no frames are asked for.
    ASSERT_GE(h.runUntilStopped(), 0);
    EXPECT_TRUE(h.hero.driver().isPaused());
    EXPECT_FALSE(h.hero.isTicking());
    h.hero.setNudge(1);
    EXPECT_TRUE(h.hero.isTicking());
    h.clock.advance(1.0 / 60);
    h.hero.frame();
    // Measured after a single frame, so the push has to act at once.
    const double early = h.sideways();
    EXPECT_GT(early, 1.0);
    const int frames = h.runUntilStopped();
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(h.hero.driver().isPaused());
    EXPECT_FALSE(h.hero.isTicking());
    // At rest the rope does not move, however much the clock runs.
    const auto snapshot = h.hero.driver().snapshot();
    h.clock.advance(3);
    // The clock jumps without a frame: the snapshot must depend on the simulation's state and not
    // on the time.
    EXPECT_EQ(h.hero.driver().snapshot(), snapshot);
}

TEST(AboutHero, TheFirstNudgeValueAndRepeatedValuesNeverSwing) {
    Hero h;
    h.runUntilStopped();
    // A value of 0 on a settled rope starts nothing. Then 2 is a change and swings, and the second
    // 2 is none.
    h.hero.setNudge(0);
    EXPECT_FALSE(h.hero.isTicking());
    h.hero.setNudge(2);
    h.runUntilStopped();
    h.hero.setNudge(2);
    EXPECT_FALSE(h.hero.isTicking());
}

TEST(AboutHero, ReducedMotionNeverSwings) {
    Hero h(true);
    EXPECT_TRUE(h.hero.reducesMotion());
    h.hero.setNudge(1);
    h.hero.setNudge(2);
    EXPECT_FALSE(h.hero.isTicking());
    EXPECT_LT(h.sideways(), 0.5);
    // Turning it on while swinging stops the frames too.
    Hero moving;
    moving.runUntilStopped();
    moving.hero.setNudge(1);
    ASSERT_TRUE(moving.hero.isTicking());
    // No frame is run in between: the change of the setting has to stop the ticking by itself.
    moving.desktop.setReducesMotion(true);
    EXPECT_FALSE(moving.hero.isTicking());
}

TEST(AboutHero, FollowsTheCharmByIdentityAndNamesIt) {
    Hero h;
    EXPECT_EQ(h.hero.accessibleName(), QString::fromStdString(circle()->displayName()) + ", hanging on a rope");
    int changes = 0;
    // The driver is handed out as const, and the cast is there just to subscribe. The subscription
    // is held in a variable so that it lasts while the charm is set.
    auto subscription = const_cast<PreviewRopeDriver&>(h.hero.driver()).layersChanged().subscribe([&] { ++changes; });
    h.hero.setCharm(circle()); // another value, the same identity
    EXPECT_EQ(changes, 0);
}
