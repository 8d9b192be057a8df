/*
 * Tests a signal whose observers live as long as their Subscription objects: notify calls them in
 * the order they subscribed, and destroying or resetting a subscription removes its observer, even
 * during a notification or after the signal is gone.
 */
#include "Utilities/ChangeSignal.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using tovrel::ChangeSignal;

TEST(ChangeSignalTests, NotifiesSubscribersInOrderUntilTheyUnsubscribe) {
    ChangeSignal signal;
    std::string calls;
    ChangeSignal::Subscription a = signal.subscribe([&] { calls += "a"; });
    std::optional<ChangeSignal::Subscription> b = signal.subscribe([&] { calls += "b"; });
    signal.notify();
    // Emptying the optional destroys the subscription, which unsubscribes b. The three
    // notifications thus add "ab", "a" and "a".
    b.reset();
    signal.notify();
    ChangeSignal::Subscription moved = std::move(a); // moving keeps the observer subscribed
    signal.notify();
    EXPECT_EQ(calls, "abaa");
    EXPECT_EQ(signal.observerCount(), 1u);
    moved.reset();
    EXPECT_FALSE(moved.isActive());
    EXPECT_EQ(signal.observerCount(), 0u);
}

TEST(ChangeSignalTests, ObserversMayChangeTheListWhileNotified) {
    ChangeSignal signal;
    std::string calls;
    ChangeSignal::Subscription second;
    std::optional<ChangeSignal::Subscription> added;
    ChangeSignal::Subscription first = signal.subscribe([&] {
        calls += "1";
        second.reset(); // unsubscribed before its turn: not called
        // The check on added keeps the second notification from subscribing another observer.
        if (!added) added = signal.subscribe([&] { calls += "3"; });
    });
    second = signal.subscribe([&] { calls += "2"; });
    ChangeSignal::Subscription self;
    self = signal.subscribe([&] {
        calls += "s";
        self.reset(); // ending itself while running
    });
    signal.notify(); // the observer added meanwhile waits for the next change
    signal.notify();
    // The first round gives "1s": 2 is removed before its turn and 3 is too new. The second gives
    // "13", as s has removed itself.
    EXPECT_EQ(calls, "1s13");
}

TEST(ChangeSignalTests, SubscriptionMayOutliveTheSignal) {
    ChangeSignal::Subscription subscription;
    {
        ChangeSignal signal;
        subscription = signal.subscribe([] {});
        EXPECT_TRUE(subscription.isActive());
    }
    // The signal's destruction ends the subscription, so the reset below finds nothing to do.
    EXPECT_FALSE(subscription.isActive());
    subscription.reset();
}
