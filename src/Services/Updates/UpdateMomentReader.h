#pragma once

#include "Services/Updates/UpdateTiming.h"

#include <functional>

namespace tovrel {

// Where a moment's facts come from (the session, the X server, our window list).
struct UpdateMomentSources {
    std::function<double()> idleSeconds;
    std::function<bool()> isLocked;
    std::function<bool()> isDisplayAsleep;
    // One of our titled windows (welcome, follow prompt, What's New, Customize, studio) is visible.
    std::function<bool()> hasVisibleTitledWindow;
};

namespace UpdateMomentReader {
// Away is a locked screen, or (asked only when unlocked) a sleeping display.
UpdateMoment read(const UpdateMomentSources& sources, double sinceLaunch);
} // namespace UpdateMomentReader

} // namespace tovrel
