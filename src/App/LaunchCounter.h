#pragma once

namespace tovrel {

class SettingsStore;

namespace LaunchCounter {
// One more launch in the milestones, in one settings update.
void count(SettingsStore& store);
} // namespace LaunchCounter

} // namespace tovrel
