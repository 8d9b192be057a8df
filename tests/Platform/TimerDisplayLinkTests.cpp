/*
 * Runs the simulation clock on a real timer-driven link and checks tick intervals, throttling and
 * stopping. The clock takes ownership of the link, and ticks arrive only while an event loop runs,
 * so the tests spin one until their condition holds.
 */
#include "Physics/SimulationClock.h"
#include "Platform/TimerDisplayLink.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace tovrel;

namespace {
// Runs the event loop until `done` or a generous deadline.
template <class Done> void runUntil(Done done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < 5000) {
        // Each pass runs a short loop of about 5 ms, so the condition is looked at again soon
        // after a tick.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
} // namespace

TEST(TimerDisplayLinkTests, DrivesTheClockWithSteadyTimestamps) {
    auto link = std::make_unique<TimerDisplayLink>();
    // Taken before the move, as the clock owns the link afterwards; the pointer is good only while
    // the clock keeps it.
    TimerDisplayLink* raw = link.get();
    SimulationClock clock;
    std::vector<double> ticks;
    clock.onTick = [&](double dt) { ticks.push_back(dt); };
    clock.start(std::move(link));
    EXPECT_GE(raw->frameRate(), 60);
    EXPECT_LE(raw->frameRate(), 120);
    runUntil([&] { return ticks.size() >= 3; });
    ASSERT_GE(ticks.size(), 3u);
    for (double dt : ticks) EXPECT_GT(dt, 0);
    ASSERT_TRUE(clock.lastTimestamp());
    EXPECT_GE(raw->now(), *clock.lastTimestamp());

    clock.setThrottled(true);
    EXPECT_LE(raw->frameRate(), 30);
    EXPECT_GE(raw->frameRate(), 10);
    clock.setThrottled(false);
}

TEST(TimerDisplayLinkTests, TheClockMayStopFromInsideATick) {
    SimulationClock clock;
    int ticks = 0;
    clock.onTick = [&](double) {
        ++ticks;
        clock.stop();
    };
    clock.start(std::make_unique<TimerDisplayLink>());
    runUntil([&] { return ticks > 0; });
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(clock.isRunning());
    // No further frames arrive.
    QEventLoop loop;
    // At 60 frames a second, 60 ms leaves room for about three more ticks, enough to expose a link
    // that kept running.
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, 1);
}
