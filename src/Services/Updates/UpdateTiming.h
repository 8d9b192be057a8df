#pragma once

namespace tovrel {

// One sample of the user's situation.
struct UpdateMoment {
    bool isAway = false;           // screen locked or display asleep
    bool hasVisibleWindow = false; // one of our titled windows is visible
    double idleSeconds = 0;        // since the last input in the session
    double sinceLaunch = 0;        // since the update manager was made
};

namespace UpdateTiming {
// How often a waiting update looks at the moment, in seconds.
inline constexpr double samplingSeconds = 60;
// A quiet moment: running a while, no titled window, user away and idle for two minutes.
bool shouldInstall(const UpdateMoment& moment);
} // namespace UpdateTiming

} // namespace tovrel
