#pragma once

#include "Models/RopeMotion.h"
#include "Platform/DesktopSettings.h"
#include "Services/SettingsStore.h"
#include "Utilities/ChangeSignal.h"
#include "Utilities/ObservationStream.h"

#include <memory>
#include <vector>

namespace tovrel {

// Where the program decides whether motion is reduced: the motion setting combined with the
// system's flag. Main thread only.
class AccessibilityPreferences {
public:
    // Reads the system flag once, so `reducesMotion()` holds before `start()`. `settingsStore`
    // may be null: the preference then follows the system. `deferral` runs each refresh on a
    // later turn of the main loop.
    AccessibilityPreferences(SettingsStore* settingsStore, DesktopSettings& desktop,
                             const Deferral& deferral = mainLoopDeferral());
    AccessibilityPreferences(const AccessibilityPreferences&) = delete;
    AccessibilityPreferences& operator=(const AccessibilityPreferences&) = delete;

    // The system flag alone, as last read.
    bool systemReducesMotion() const { return systemReducesMotion_; }
    // The stored motion setting; `followSystem` without a store.
    MotionPreference preference() const;
    RopeMotion motion() const { return resolve(preference(), systemReducesMotion_); }
    bool reducesMotion() const { return motion() == RopeMotion::reduced; }

    // Notified after `systemReducesMotion` changed.
    ChangeSignal& changed() { return changed_; }
    // What a reader of `motion()` or `reducesMotion()` depends on, for an observation stream.
    std::vector<ChangeSignal*> dependencies();

    // Follows the system's changes; starting twice keeps one registration.
    void start();
    // Reads the system flag again; notifies only when it differs.
    void refresh();
    // Harmless while not observing.
    void stop();
    bool isObserving() const { return subscription_.isActive(); }

private:
    SettingsStore* settingsStore_;
    DesktopSettings& desktop_;
    bool systemReducesMotion_;
    ChangeSignal changed_;
    std::unique_ptr<DeferredAction> refresh_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
