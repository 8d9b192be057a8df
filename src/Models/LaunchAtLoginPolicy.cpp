/*
 * Decides which build may manage the login item and how start-up settles the stored setting
 * against the registered state.
 */
#include "Models/LaunchAtLoginPolicy.h"

namespace tovrel {

bool LoginItemPolicy::mayManage(const std::optional<std::string>& bundleID) {
    return bundleID && *bundleID == "com.tovrel.Tovrel";
}

LoginItemPolicy::NotTheDistributedApp::NotTheDistributedApp()
    : std::runtime_error("Only the installed Tovrel can open at login. This is a development build.") {}

LaunchAtLoginDecision LaunchAtLoginPolicy::decide(bool defaultPending, bool stored, bool registered) {
    // Must come before the adopt cases: a pending default that is stored as on but not registered
    // would otherwise be adopted as off.
    if (defaultPending && !registered) return LaunchAtLoginDecision::registerItem();
    if (registered && !stored) return LaunchAtLoginDecision::adopt(true);
    if (!registered && stored) return LaunchAtLoginDecision::adopt(false);
    return LaunchAtLoginDecision::keep();
}

} // namespace tovrel
