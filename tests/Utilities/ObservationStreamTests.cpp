/*
 * Checks a stream that reads a value, watches change signals and hands new values to a consumer
 * from the Qt event loop. A change only queues a re-read, and the value read then waits in a
 * one-place buffer for delivery, so bursts collapse into the newest value. Nothing reaches the
 * consumer inside start(), stop() or the change itself, which is why the tests run the loop
 * between acting and checking. They depend on a running QCoreApplication and on being on its
 * thread.
 */
#include "Utilities/ObservationStream.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using tovrel::ChangeSignal;
using tovrel::ObservationStream;

namespace {

// An observable model: a number and the signal of its changes.
struct Counter {
    int value = 0;
    // Counts how often the stream evaluates the model, which shows whether several changes shared
    // one re-read.
    int reads = 0;
    ChangeSignal changed;

    void set(int newValue) {
        // The value is stored before the signal goes out, so an observer that reads at once would
        // already see the new one.
        value = newValue;
        changed.notify();
    }
    int read() {
        ++reads;
        return value;
    }
};

// Lets the main event loop take a few turns.
void runLoop() {
    // One turn may not be enough, as a re-read can queue a delivery that runs on a later turn.
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

struct Consumer {
    std::vector<int> received;
    int finished = 0;
    int depth = 0;    // how many calls are running at once
    int maxDepth = 0;

    // The callbacks keep a pointer to this consumer, so it must stay alive and in place while the
    // stream can still call it.
    template <class Stream> void attach(Stream& stream, std::function<void(int)> also = {}) {
        stream.values().forEach(
            [this, also](const int& value) {
                maxDepth = std::max(maxDepth, ++depth);
                received.push_back(value);
                if (also) also(value);
                --depth;
            },
            [this] { ++finished; });
    }
};

// The stream refers to the counter and to its signal without owning either, so the counter must
// outlive it.
std::unique_ptr<ObservationStream<int>> streamOf(Counter& counter) {
    return std::make_unique<ObservationStream<int>>([&counter] { return counter.read(); },
                                                    std::vector<ChangeSignal*>{&counter.changed});
}

// A stream over a counter, with a consumer attached unless a test attaches its own.
class ObservationStreamTests : public ::testing::Test {
protected:
    // Declared before the stream because members are destroyed in reverse order: the stream
    // detaches from this signal as it goes and needs it to exist.
    Counter counter;
    std::unique_ptr<ObservationStream<int>> stream = streamOf(counter);
    Consumer consumer;
};

} // namespace

// start() reads once, giving 0. The three changes then queue a single re-read, which sees only 3,
// so 1 and 2 are never delivered.
TEST_F(ObservationStreamTests, DeliversOnALaterTurnAndCoalescesChanges) {
    consumer.attach(*stream);

    stream->start();
    EXPECT_EQ(counter.reads, 1);
    EXPECT_TRUE(consumer.received.empty()); // never inside start()
    runLoop();
    EXPECT_EQ(consumer.received, std::vector<int>{0});

    counter.set(1);
    counter.set(2);
    counter.set(3);
    EXPECT_EQ(consumer.received, std::vector<int>{0}); // never inside the change
    EXPECT_EQ(counter.reads, 1);
    runLoop();
    EXPECT_EQ(consumer.received, (std::vector<int>{0, 3}));
    EXPECT_EQ(counter.reads, 2); // one re-read for the three changes
}

// Each value is read while nobody listens and replaces the one before it, so a consumer attached
// late finds just 3.
TEST_F(ObservationStreamTests, LateConsumerGetsOnlyTheNewestValue) {
    stream->start();
    for (int value : {1, 2, 3}) {
        counter.set(value);
        runLoop();
    }
    consumer.attach(*stream);
    runLoop();
    EXPECT_EQ(consumer.received, std::vector<int>{3});
}

TEST_F(ObservationStreamTests, StartingTwiceSendsTheValueOnce) {
    consumer.attach(*stream);
    stream->start();
    stream->start();
    runLoop();
    EXPECT_EQ(consumer.received, std::vector<int>{0});
    EXPECT_EQ(counter.reads, 1);
    EXPECT_TRUE(stream->isStarted());
}

// Stopping is final: a later start() neither reads nor delivers, although isStarted() still
// reports true. The two reads are the 0 at the start and the 4 after the change.
TEST_F(ObservationStreamTests, StopEndsTheConsumerAndLaterChangesSendNothing) {
    consumer.attach(*stream);
    stream->start();
    counter.set(4);
    runLoop();
    stream->stop();
    EXPECT_EQ(consumer.finished, 0); // the end, too, comes on a later turn
    runLoop();
    EXPECT_EQ(consumer.finished, 1);

    counter.set(5);
    stream->start();
    runLoop();
    EXPECT_EQ(consumer.received, (std::vector<int>{0, 4}));
    EXPECT_EQ(consumer.finished, 1);
    EXPECT_EQ(counter.reads, 2);
    EXPECT_TRUE(stream->isStarted());
}

// stop() does not discard the value that start() has already read; it is delivered first and the
// end follows.
TEST_F(ObservationStreamTests, BufferedValueStillArrivesBeforeTheEnd) {
    consumer.attach(*stream);
    stream->start();
    stream->stop();
    runLoop();
    EXPECT_EQ(consumer.received, std::vector<int>{0});
    EXPECT_EQ(consumer.finished, 1);
}

TEST_F(ObservationStreamTests, NeverStartedSendsNothingUntilStopped) {
    consumer.attach(*stream);
    counter.set(1);
    runLoop();
    EXPECT_TRUE(consumer.received.empty());
    EXPECT_EQ(counter.reads, 0);
    EXPECT_EQ(consumer.finished, 0);
    stream->stop();
    runLoop();
    EXPECT_EQ(consumer.finished, 1);
    EXPECT_TRUE(consumer.received.empty());
}

// The changes happen inside the delivery of 0. They share one re-read after that call returns, so
// 2 arrives and 1 does not.
TEST_F(ObservationStreamTests, ChangesMadeByTheConsumerLeadToOneNewValue) {
    consumer.attach(*stream, [&](int value) {
        if (value == 0) {
            counter.set(1);
            counter.set(2);
        }
    });
    stream->start();
    runLoop();
    runLoop();
    EXPECT_EQ(consumer.received, (std::vector<int>{0, 2}));
    EXPECT_EQ(counter.reads, 2);
    EXPECT_EQ(consumer.maxDepth, 1);
}

// The inner loop turns could deliver 7 while the call for 0 is still running. The stream has to
// hold it back until that call returns, which maxDepth = 1 confirms.
TEST_F(ObservationStreamTests, ConsumerRunningTheEventLoopIsNotEnteredAgain) {
    consumer.attach(*stream, [&](int value) {
        if (value == 0) {
            counter.set(7);
            runLoop(); // as a modal dialog would
        }
    });
    stream->start();
    runLoop();
    runLoop();
    EXPECT_EQ(consumer.received, (std::vector<int>{0, 7}));
    EXPECT_EQ(consumer.maxDepth, 1);
}

TEST_F(ObservationStreamTests, EndingTheStreamWithWorkPendingIsSafe) {
    consumer.attach(*stream);
    stream->start();
    counter.set(1);
    stream.reset(); // a delivery and a re-read are queued
    counter.set(2);
    runLoop();
    EXPECT_TRUE(consumer.received.empty());
    // The destroyed stream must have removed its observer, or the next change would call into
    // freed memory.
    EXPECT_EQ(counter.changed.observerCount(), 0u);

    // A consumer may also end the stream from inside its own call.
    stream = streamOf(counter);
    stream->values().forEach([&](const int& value) {
        consumer.received.push_back(value);
        // Destroys the stream in the middle of its own delivery, so the delivering code must not
        // touch the stream once this call returns. The value is 2 because the counter was last set
        // after the first stream had gone.
        stream.reset();
    });
    stream->start();
    runLoop();
    EXPECT_EQ(consumer.received, std::vector<int>{2});
    EXPECT_EQ(stream, nullptr);
}

TEST_F(ObservationStreamTests, RequestsFromAnotherThreadRunOnTheMainThread) {
    Qt::HANDLE ranOn = nullptr;
    int runs = 0;
    std::unique_ptr<tovrel::DeferredAction> action = tovrel::mainLoopDeferral()([&] {
        ++runs;
        ranOn = QThread::currentThreadId();
    });
    // Joining before the loop runs means both requests are queued by then, so they must merge into
    // one run. The thread only schedules; runs and ranOn are changed by the action itself, on the
    // main thread.
    std::thread([&] {
        action->schedule();
        action->schedule();
    }).join();
    runLoop();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, QThread::currentThreadId());
}
