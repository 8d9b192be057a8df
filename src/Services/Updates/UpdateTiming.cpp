/*
 * Judges one sample; every condition must hold, so 600 s since launch with 119 s idle is still
 * refused.
 */
#include "Services/Updates/UpdateTiming.h"

namespace tovrel::UpdateTiming {

bool shouldInstall(const UpdateMoment& moment) {
    if (moment.sinceLaunch < 600) return false;
    if (moment.hasVisibleWindow) return false;
    if (!moment.isAway) return false;
    return moment.idleSeconds >= 120;
}

} // namespace tovrel::UpdateTiming
