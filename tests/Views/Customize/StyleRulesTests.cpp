/*
 * Checks two rules that need no widgets: the curve of a damped spring and the way a slider's draft
 * value is written back. Spring values run from 0 towards 1 and are compared with the closed
 * formula of the oscillator, then with properties such as overshoot and settling. The slider tests
 * feed a draft the calls a control would make, appear first, and compare the recorded writes.
 */
#include "Views/Customize/DampedSpring.h"
#include "Views/Customize/SliderDraft.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace tovrel;

TEST(DampedSpringTests, ValuesFollowTheDampedOscillator) {
    const DampedSpring settle{0.34, 0.8};
    // The response of 0.34 s is the undamped period, so w0 is about 18.5 rad/s. Damping of 0.8
    // leaves √0.36 = 0.6 of it, making wd about 11.1 rad/s.
    const double w0 = 2 * std::numbers::pi / 0.34, wd = w0 * std::sqrt(1 - 0.64);
    struct Case {
        double time;
        double value;
    };
    const Case cases[] = {{0, 0}, {-1, 0}, {0.05, 1 - std::exp(-0.8 * w0 * 0.05) * (std::cos(wd * 0.05) + 0.8 * w0 / wd * std::sin(wd * 0.05))}};
    for (const Case& c : cases) EXPECT_NEAR(settle.value(c.time), c.value, 1e-12) << c.time;
    // The first overshoot of an underdamped spring peaks at π/ωd.
    const double peak = std::numbers::pi / wd;
    EXPECT_GT(settle.value(peak), 1.0);
    // The overshoot is exp(-0.8π / 0.6), about 0.015, so the curve peaks near 1.015 after roughly
    // 0.283 s.
    EXPECT_NEAR(settle.value(peak), 1 + std::exp(-0.8 * std::numbers::pi / std::sqrt(1 - 0.64)), 1e-9);
}

TEST(DampedSpringTests, CriticalAndOverdampedSpringsNeverOvershoot) {
    for (const double zeta : {1.0, 1.6}) {
        const DampedSpring spring{0.3, zeta};
        double last = 0;
        for (double t = 0.01; t < 2; t += 0.01) {
            const double v = spring.value(t);
            EXPECT_LE(v, 1.0) << zeta << " at " << t;
            // Each sample must be no lower than the one before, so the curve may not dip on its
            // way either.
            EXPECT_GE(v, last) << zeta << " at " << t;
            last = v;
        }
    }
}

TEST(DampedSpringTests, EasingEndsExactlyAndSettlesWithinTolerance) {
    for (const DampedSpring spring : {DampedSpring{0.24, 0.72}, DampedSpring{0.34, 0.8}, DampedSpring{0.3, 1.0}}) {
        EXPECT_EQ(spring.eased(0), 0);
        // The oscillator only approaches 1, so the eased form must land on it exactly or an
        // animation would end just off its target.
        EXPECT_EQ(spring.eased(1), 1);
        const double settle = spring.settlingTime();
        EXPECT_GT(settle, spring.response * 0.3);
        EXPECT_LT(settle, spring.response * 3);
        // Sampled up to three settling times, because an underdamped spring could swing out of
        // tolerance again after first entering it.
        for (double t = settle; t < settle * 3; t += settle / 50) EXPECT_NEAR(spring.value(t), 1, 1e-3);
    }
}

namespace {

// Collects what the draft writes. The callback holds this, so a recorder has to stay where it was
// built; a copy would still write into the first one's list.
struct Recorder {
    std::vector<double> writes;
    SliderDraft draft{[this](double v) { writes.push_back(v); }};
};

} // namespace

TEST(SliderDraftTests, DragWritesEveryMovementAndTheDraftAtTheEnd) {
    Recorder r;
    r.draft.appear(1.0);
    r.draft.setEditing(true);
    for (const double v : {1.1, 1.3, 1.5}) r.draft.move(v);
    r.draft.setEditing(false);
    // The second 1.5 comes from the release, which writes the draft once more even though the last
    // movement already did.
    EXPECT_EQ(r.writes, (std::vector{1.1, 1.3, 1.5, 1.5}));
}

TEST(SliderDraftTests, OutsideChangesMoveTheKnobOnlyWhileNobodyDrags) {
    Recorder r;
    r.draft.appear(1.0);
    EXPECT_TRUE(r.draft.boundChanged(0.8)); // a reset
    EXPECT_EQ(r.draft.draft(), 0.8);
    r.draft.setEditing(true);
    r.draft.move(1.2);
    EXPECT_FALSE(r.draft.boundChanged(0.7)); // the menu, during the drag
    EXPECT_EQ(r.draft.draft(), 1.2);
    r.draft.setEditing(false);
    EXPECT_EQ(r.writes.back(), 1.2) << "the end of the drag writes the draft over it";
    // One write from the move and one from the release; neither outside change was echoed back as
    // a write.
    EXPECT_TRUE(r.writes.size() == 2);
}

TEST(SliderDraftTests, ClickWithoutMovingWritesOnceAndStepsWithoutDragWriteOnce) {
    Recorder click;
    click.draft.appear(0.9);
    click.draft.setEditing(true);
    // Moving to the value already held writes nothing, so the single 0.9 below comes from the
    // release.
    click.draft.move(0.9);
    click.draft.setEditing(false);
    EXPECT_EQ(click.writes, std::vector{0.9});

    Recorder keys; // arrow keys, wheel or page steps: no drag at all
    keys.draft.appear(0.9);
    keys.draft.move(1.0);
    keys.draft.move(1.1);
    EXPECT_EQ(keys.writes, (std::vector{1.0, 1.1}));
}
