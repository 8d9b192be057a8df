#include "Services/PointerRest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tovrel;

namespace {

PointerRest::Frame still(double now) {
    PointerRest::Frame frame;
    frame.now = now;
    frame.pointer = {400, 700};
    frame.sleeping = true;
    return frame;
}

} // namespace

TEST(PointerRestTests, RestsOnlyWhenTheRopeSleepsAndThePointerStaysOffTheCharmsForASecond) {
    // Each case: a second and a half of frames at 30 a second with the pointer still, the last
    // frame changed as the case says.
    struct Case {
        const char* name;
        void (*change)(PointerRest::Frame&);
        bool rests;
    } cases[] = {
        {"sleeping, pointer still off the charms", [](PointerRest::Frame&) {}, true},
        {"the rope moves", [](PointerRest::Frame& f) { f.sleeping = false; }, false},
        {"pointer over a charm (covered or not)", [](PointerRest::Frame& f) { f.overCharm = true; }, false},
        {"a charm is held", [](PointerRest::Frame& f) { f.dragging = true; }, false},
        {"a drop hovers", [](PointerRest::Frame& f) { f.dropHovers = true; }, false},
        {"a button is held", [](PointerRest::Frame& f) { f.buttonsDown = true; }, false},
        {"the pointer moved a pixel", [](PointerRest::Frame& f) { f.pointer.x += 1; }, false},
    };
    for (const auto& c : cases) {
        PointerRest rest;
        for (int i = 0; i < 45; ++i) rest.observe(still(i / 30.0));
        PointerRest::Frame last = still(1.5);
        c.change(last);
        EXPECT_EQ(rest.observe(last), c.rests) << c.name;
    }
}

TEST(PointerRestTests, StillnessCountsAfreshAfterEveryMoveAndEveryPointerEvent) {
    PointerRest rest;
    EXPECT_FALSE(rest.observe(still(0)));  // the first sample starts the count
    EXPECT_FALSE(rest.observe(still(0.99)));
    EXPECT_TRUE(rest.observe(still(1.0)));

    // A move seen by a frame: another second before the next rest.
    PointerRest::Frame moved = still(3.0);
    moved.pointer = {410, 700};
    EXPECT_FALSE(rest.observe(moved));
    moved.now = 3.9;
    EXPECT_FALSE(rest.observe(moved));
    moved.now = 4.0;
    EXPECT_TRUE(rest.observe(moved));

    // A button pressed and released where the pointer is: only its event tells.
    rest.noteActivity(6.0);
    moved.now = 6.5;
    EXPECT_FALSE(rest.observe(moved));
    moved.now = 7.0;
    EXPECT_TRUE(rest.observe(moved));
}
