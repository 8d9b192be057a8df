#pragma once

#include "Services/Updates/UpdateTiming.h"

#include <functional>
#include <optional>
#include <string_view>

namespace tovrel {

// Where a moment's facts come from (the session, the X server, our window list).
struct UpdateMomentSources {
    std::function<double()> idleSeconds;
    std::function<bool()> isLocked;
    std::function<bool()> isDisplayAsleep;
    // One of our titled windows (welcome, follow prompt, What's New, Customize, studio) is visible.
    std::function<bool()> hasVisibleTitledWindow;
};

// What a development build's test takes in place of the input idle time and the clocks.
struct TestMoment {
    double idleSeconds = 0;     // seconds since the last input
    double sinceLaunch = 0;     // seconds since the update manager was made
    double samplingSeconds = 0; // seconds between samples while an update waits
    bool operator==(const TestMoment&) const = default;
};

namespace UpdateMomentReader {
// Away is a locked screen, or (asked only when unlocked) a sleeping display.
UpdateMoment read(const UpdateMomentSources& sources, double sinceLaunch);
// "IDLE SINCE_LAUNCH PERIOD" in seconds, separated by blanks or line ends; none for anything
// else, a negative or non-finite value, or a period under 0.05 s (which would keep the loop busy).
std::optional<TestMoment> parseTestMoment(std::string_view text);
} // namespace UpdateMomentReader

} // namespace tovrel
