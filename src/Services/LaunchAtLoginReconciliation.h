#pragma once

namespace tovrel {

class LaunchAtLoginManaging;
class SettingsStore;

namespace LaunchAtLoginReconciliation {

// The start-up step that brings the launch-at-login setting and the system's registration into
// agreement: registers once by default on the first run, otherwise adopts the system's state;
// a first run writes the settings document even when nothing changed.
void reconcile(SettingsStore& store, LaunchAtLoginManaging& service);

} // namespace LaunchAtLoginReconciliation

} // namespace tovrel
