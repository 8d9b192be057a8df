/*
 * Pure timing rules: the caller passes in the clock, the history and the random number.
 */
#include "Services/Notifications/FetchPolicy.h"

#include <algorithm>
#include <cmath>

namespace tovrel::FetchPolicy {

namespace {
double secondsSince(NotificationTime earlier, NotificationTime now) {
    return std::chrono::duration<double>(now - earlier).count();
}
} // namespace

bool shouldFetch(Trigger trigger, NotificationTime now, std::optional<NotificationTime> lastAttempt,
                 std::optional<NotificationTime> lastSuccess) {
    // A clock set back gives a negative difference, which also counts as under 60.
    if (lastAttempt && secondsSince(*lastAttempt, now) < 60) return false;
    if (trigger != Trigger::charmVisible) return true;
    return !lastSuccess || secondsSince(*lastSuccess, now) >= 300;
}

NotificationTime nextTimer(NotificationTime after, int consecutiveFailures, double random) {
    double seconds;
    if (consecutiveFailures <= 0) {
        // std::clamp would let NaN through, so it becomes 0.
        double r = std::isnan(random) ? 0 : std::clamp(random, -1.0, 1.0);
        seconds = 900 + 60 * r;
    } else {
        // Failures 1 to 5 give 60, 120, 240, 480 and 900 s, the last cut from 960.
        seconds = std::min(900.0, 60 * std::pow(2.0, std::min(consecutiveFailures, 8) - 1));
    }
    return after + std::chrono::duration_cast<NotificationTime::duration>(std::chrono::duration<double>(seconds));
}

} // namespace tovrel::FetchPolicy
