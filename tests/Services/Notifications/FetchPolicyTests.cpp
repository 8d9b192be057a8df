/*
 * Checks when a fetch may run after a trigger, and when the timer should fire next, with times
 * given in seconds around a "now" of at(0).
 */
#include "Services/Notifications/FetchPolicy.h"

#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

using namespace tovrel;
using tovrel::test::at;
using T = FetchPolicy::Trigger;

// Negative numbers lie in the past. A last attempt blocks triggers for 60 seconds, with exactly 60
// already allowed. charmVisible must also be 300 seconds past the last success, so 200 is refused
// there, while a missing success does not hold it back.
TEST(FetchPolicy, GatesOnTheLastAttemptAndTheLastSuccess) {
    struct Case {
        const char* name;
        T trigger;
        std::optional<double> attempt;
        std::optional<double> success;
        bool fetches;
    } cases[] = {
        {"launch, never tried", T::launch, std::nullopt, std::nullopt, true},
        {"wake 59 s after an attempt", T::wake, -59, std::nullopt, false},
        {"wake 60 s after an attempt", T::wake, -60, std::nullopt, true},
        {"timer just after", T::timer, -1, -1, false},
        {"network", T::network, -120, -120, true},
        {"charm 200 s after success", T::charmVisible, -200, -200, false},
        {"charm 300 s after success", T::charmVisible, -300, -300, true},
        {"charm 301 s after success", T::charmVisible, -301, -301, true},
        {"charm, never succeeded", T::charmVisible, -100, std::nullopt, true},
        {"charm within the gate", T::charmVisible, -30, std::nullopt, false},
    };
    for (const Case& c : cases) {
        auto time = [](std::optional<double> s) { return s ? std::optional(at(*s)) : std::nullopt; };
        EXPECT_EQ(FetchPolicy::shouldFetch(c.trigger, at(0), time(c.attempt), time(c.success)), c.fetches) << c.name;
    }
}

// Without failures the delay is 900 seconds plus 60 times the random value, clamped to -1..1, so 5
// gives 960. Failures double the delay from 60 and drop the jitter: the fourth gives 480, and the
// fifth would give 960 but is capped at 900. Negative counts act as zero.
TEST(FetchPolicy, TimerJittersAndBacksOff) {
    struct Case {
        int failures;
        double random;
        double seconds;
    } cases[] = {
        {0, 0, 900},   {0, -1, 840},  {0, 1, 960},  {0, 5, 960},  {-3, -7, 840}, {1, 0.5, 60},  {2, 0, 120},
        {3, 0, 240},   {4, 0, 480},   {5, 0, 900},  {9, 0, 900},  {1000, 0, 900},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FetchPolicy::nextTimer(at(0), c.failures, c.random), at(c.seconds)) << c.failures << " " << c.random;
    }
}
