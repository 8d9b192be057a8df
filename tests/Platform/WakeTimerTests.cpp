/*
 * Checks a one-shot wake-up timer in two forms. The real one is measured against the clock while
 * an event loop runs, with margins for scheduling delays; the manual one moves its own time
 * forward and needs no loop. Both may be scheduled again from inside their own callback.
 */
#include "Platform/BoottimeWakeTimer.h"
#include "Platform/ManualWakeTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace tovrel;

namespace {
// Runs the loop until `done` or the limit passes; the milliseconds it took.
template <class Done>
qint64 runUntil(Done done, int limitMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return clock.elapsed();
}
} // namespace

TEST(BoottimeWakeTimer, FiresOnceAfterTheDelay) {
    BoottimeWakeTimer timer;
    int fired = 0;
    timer.schedule(0.15, [&] { ++fired; });
    EXPECT_TRUE(timer.isPending());
    qint64 took = runUntil([&] { return fired > 0; });
    EXPECT_EQ(fired, 1);
    // Allows 10 ms less than the 150 ms asked for, as the two clocks need not agree exactly.
    EXPECT_GE(took, 140);
    EXPECT_FALSE(timer.isPending());
    // The condition never holds, so this just lets 200 ms pass in which a second firing would
    // show.
    runUntil([] { return false; }, 200);
    EXPECT_EQ(fired, 1);
}

TEST(BoottimeWakeTimer, ADeadlineThatPassedFiresAtOnceOnTheNextTurn) {
    // A past deadline, one due now, and one of 50 ms that runs out during the 80 ms sleep below.
    for (double seconds : {-5.0, 0.0, 0.05}) {
        BoottimeWakeTimer timer;
        bool fired = false;
        timer.schedule(seconds, [&] { fired = true; });
        EXPECT_FALSE(fired) << "never from inside schedule";
        // The loop is busy past the deadline (as across a suspend); the wake-up is then due.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        qint64 took = runUntil([&] { return fired; });
        EXPECT_TRUE(fired) << seconds;
        EXPECT_LT(took, 50) << seconds;
    }
}

TEST(BoottimeWakeTimer, ScheduleReplacesAndCancelForgets) {
    BoottimeWakeTimer timer;
    int first = 0;
    int second = 0;
    timer.schedule(0.05, [&] { ++first; });
    timer.schedule(0.1, [&] { ++second; });
    // The second deadline lies after the first, so a first callback that had not been replaced
    // would have fired by now.
    runUntil([&] { return second > 0; });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    timer.schedule(0.05, [&] { ++first; });
    timer.cancel();
    EXPECT_FALSE(timer.isPending());
    runUntil([] { return false; }, 200);
    EXPECT_EQ(first, 0);
}

TEST(BoottimeWakeTimer, AWakeUpMayScheduleTheNext) {
    BoottimeWakeTimer timer;
    int fired = 0;
    // The lambda refers to itself through this variable, which therefore needs a named type and
    // must outlive the wake-ups.
    std::function<void()> again = [&] {
        if (++fired < 3) timer.schedule(0.02, again);
    };
    timer.schedule(0.02, again);
    runUntil([&] { return fired == 3; });
    EXPECT_EQ(fired, 3);
}

TEST(ManualWakeTimer, FiresWhenContinuousTimeReachesTheDeadline) {
    ManualWakeTimer timer;
    std::vector<double> firedAt;
    timer.schedule(10, [&] {
        firedAt.push_back(timer.now());
        timer.schedule(5, [&] { firedAt.push_back(timer.now()); });
    });
    EXPECT_EQ(timer.delay(), 10);
    timer.advance(9.5);
    EXPECT_TRUE(firedAt.empty());
    // Time goes from 9.5 to 19.5 in one step. The first callback runs at 10 and schedules another
    // for 15, which falls within the same step, and each one sees its own deadline as the current
    // time.
    timer.advance(10);
    EXPECT_EQ(firedAt, (std::vector<double>{10, 15}));
    EXPECT_FALSE(timer.isPending());
}
