/*
 * Adds one to the stored launch count inside a single update callback.
 */
#include "App/LaunchCounter.h"

#include "Services/SettingsStore.h"

namespace tovrel {

void LaunchCounter::count(SettingsStore& store) {
    store.update([](AppSettings& settings) { settings.milestones.launchCount += 1; });
}

} // namespace tovrel
