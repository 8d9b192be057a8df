/*
 * Checks calls armed on the Qt event loop and the handles that own them. A call runs from the loop
 * and not from inside `after` or `soon`, so the tests turn the loop through waitFor. Dropping a
 * handle cancels its call.
 */
#include "Platform/QtRegistrySchedule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace tovrel;

namespace {

bool waitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QTest::qWait(10);
    // Asked once more, so a condition met during the last wait still counts.
    return done();
}

} // namespace

TEST(QtRegistryScheduleTests, ACallMayDropItsOwnHandleAndArmTheNext) {
    QtRegistryTimers timers;
    std::unique_ptr<PendingCall> handle;
    int fired = 0;
    std::function<void()> fire = [&] {
        ++fired;
        handle.reset(); // what registry sync does from inside its retry
        if (fired < 3) handle = timers.after(std::chrono::seconds(0), fire);
    };
    handle = timers.after(std::chrono::seconds(0), fire);
    EXPECT_EQ(fired, 0); // never from inside `after`
    EXPECT_TRUE(waitFor([&] { return fired == 3; }));
    // Gives a stray fourth call time to show itself.
    QTest::qWait(50);
    EXPECT_EQ(fired, 3);
}

TEST(QtRegistryScheduleTests, ADroppedHandleNeverFires) {
    QtRegistryTimers timers;
    int fired = 0;
    auto handle = timers.after(std::chrono::seconds(0), [&] { ++fired; });
    handle.reset();
    bool soon = false;
    // Once this has run, the loop is known to turn.
    timers.soon([&] { soon = true; });
    EXPECT_FALSE(soon);
    EXPECT_TRUE(waitFor([&] { return soon; }));
    QTest::qWait(50);
    EXPECT_EQ(fired, 0);
}
