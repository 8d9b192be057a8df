/*
 * Reads the stored setting and the system's registration, lets the policy choose between them, and
 * writes the outcome back to the store. The marker that the default was handled is set after the
 * choice is carried out, and a first run saves last, so the document holds both changes.
 */
#include "Services/LaunchAtLoginReconciliation.h"

#include "Models/LaunchAtLoginPolicy.h"
#include "Services/LaunchAtLoginService.h"
#include "Services/SettingsStore.h"
#include "Utilities/Logger.h"

#include <exception>

namespace tovrel {

void LaunchAtLoginReconciliation::reconcile(SettingsStore& store, LaunchAtLoginManaging& service) {
    const bool defaulted = store.settings().milestones.launchAtLoginDefaulted;
    const bool stored = store.settings().launchAtLogin;
    const bool registered = service.isEnabled();
    const LaunchAtLoginDecision decision = LaunchAtLoginPolicy::decide(!defaulted, stored, registered);

    switch (decision.kind) {
    case LaunchAtLoginDecision::Kind::keep: break;
    case LaunchAtLoginDecision::Kind::register_: {
        bool enabled = false;
        // A failed registration is logged and not passed on, so start-up continues. The flag turns
        // true only after setEnabled returns, so the setting stored below tells what really
        // happened.
        try {
            service.setEnabled(true);
            enabled = true;
            Logger::settings().diagnostic([] { return "Registered to open at login by default."; });
        } catch (const std::exception& error) {
            Logger::settings().error(std::string("Could not register the login item: ") + error.what());
        }
        store.update([enabled](AppSettings& settings) { settings.launchAtLogin = enabled; });
        break;
    }
    case LaunchAtLoginDecision::Kind::adopt: {
        const bool value = decision.value;
        Logger::settings().diagnostic([value] {
            return std::string("Launch at login follows the system: ") + (value ? "on" : "off");
        });
        store.update([value](AppSettings& settings) { settings.launchAtLogin = value; });
        break;
    }
    }

    // Set even when registering failed, so the next start no longer tells the policy that the
    // default is outstanding.
    if (!defaulted) store.update([](AppSettings& settings) { settings.milestones.launchAtLoginDefaulted = true; });
    if (store.isFirstRun()) store.save();
}

} // namespace tovrel
