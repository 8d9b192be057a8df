#include "Utilities/SerialQueue.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

using tovrel::SerialQueue;

// Waits on the queue for everything given before it.
void drain(SerialQueue& queue) {
    std::promise<void> done;
    queue.async([&] { done.set_value(); });
    done.get_future().wait();
}

TEST(SerialQueueTest, RunsTasksInOrderOnOneThreadAndDelayedOnesWhenDue) {
    SerialQueue queue;
    std::vector<int> order;
    std::atomic<bool> onWorker{true};
    std::promise<void> late;
    queue.asyncAfter(0.05, [&] {
        order.push_back(3);
        late.set_value();
    });
    for (int i = 0; i < 3; ++i) {
        queue.async([&, i] {
            onWorker = onWorker && queue.isCurrent();
            order.push_back(i);
        });
    }
    const auto cancelled = queue.asyncAfter(0.01, [&] { order.push_back(99); });
    queue.cancel(cancelled);
    queue.cancel(12345); // unknown: harmless
    late.get_future().wait();
    drain(queue);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(queue.isCurrent());
}

// The worker waits for the earliest delayed task. Cancelled meanwhile, that task is gone, and the
// worker must not read its time once it wakes (AddressSanitizer sees such a read).
TEST(SerialQueueTest, CancellingTheTaskTheWorkerWaitsForLeavesItNothingFreedToRead) {
    SerialQueue queue;
    std::atomic<int> ran{0};
    for (int i = 0; i < 200; ++i) {
        const auto waitedFor = queue.asyncAfter(60, [&] { ran += 1000; });
        drain(queue); // the worker goes back to waiting for it
        queue.cancel(waitedFor);
        queue.async([&] { ++ran; }); // and is woken
    }
    drain(queue);
    EXPECT_EQ(ran, 200);
}

TEST(SerialQueueTest, ShutdownFinishesTheRunningTaskAndDropsTheRest) {
    std::atomic<int> ran{0};
    std::promise<void> started;
    std::promise<void> release;
    SerialQueue queue;
    queue.async([&] {
        started.set_value();
        release.get_future().wait();
        ++ran;
    });
    queue.asyncAfter(60, [&] { ran += 100; }); // would keep a careless join waiting a minute
    queue.async([&] { ran += 10; });
    started.get_future().wait();
    auto stopping = std::async(std::launch::async, [&] { queue.shutdown(); });
    // Once the queue takes no more tasks, the waiting ones are gone: let the running one end.
    while (queue.asyncAfter(0, [&] { ran += 1000; }) != 0) std::this_thread::yield();
    release.set_value();
    stopping.get();
    EXPECT_EQ(ran, 1); // probes that got in before the shutdown were dropped too
}

} // namespace
