/*
 * Stores two markers before an update restart and removes them when the next launch reads them, so
 * that they do not affect later launches.
 */
#include "Services/Updates/UpdateRelaunch.h"

namespace tovrel::UpdateRelaunch {

WriteResult mark(UserDefaults& defaults, UserDefaults::Date now) {
    return defaults.setDate(relaunchKey, now);
}

WriteResult markSilent(UserDefaults& defaults) {
    return defaults.setBool(silentKey, true);
}

bool consume(UserDefaults& defaults, UserDefaults::Date now) {
    if (!defaults.object(relaunchKey)) return false;
    const auto stored = defaults.date(relaunchKey);
    if (!stored) return false;
    (void)defaults.remove(relaunchKey);
    // A stale marker is already removed by now. 899 s passes, 900 s does not, and a clock set back
    // gives a negative value, which is refused.
    const double elapsed = std::chrono::duration<double>(now - *stored).count();
    return elapsed >= 0 && elapsed < 900;
}

bool consumeSilent(UserDefaults& defaults) {
    const bool value = defaults.boolean(silentKey);
    if (defaults.object(silentKey)) (void)defaults.remove(silentKey);
    return value;
}

} // namespace tovrel::UpdateRelaunch
