/*
 * Keeps a copy of the system's reduced-motion flag and signals when it changes. Desktop changes
 * schedule a deferred refresh, which compares the flag with the copy.
 */
#include "Services/AccessibilityPreferences.h"

namespace tovrel {

AccessibilityPreferences::AccessibilityPreferences(SettingsStore* settingsStore, DesktopSettings& desktop,
                                                   const Deferral& deferral)
    : settingsStore_(settingsStore), desktop_(desktop), systemReducesMotion_(desktop.reducesMotion()),
      refresh_(deferral([this] {
          // A refresh scheduled before stop() may still come due afterwards, and must then change
          // nothing.
          if (isObserving()) refresh();
      })) {}

MotionPreference AccessibilityPreferences::preference() const {
    return settingsStore_ ? settingsStore_->settings().overlay.motion : MotionPreference::followSystem;
}

std::vector<ChangeSignal*> AccessibilityPreferences::dependencies() {
    // The stored setting changes the result without touching changed_, so the store's own signal
    // is listed too.
    std::vector<ChangeSignal*> signals{&changed_};
    if (settingsStore_) signals.push_back(&settingsStore_->changed());
    return signals;
}

void AccessibilityPreferences::start() {
    if (isObserving()) return;
    subscription_ = desktop_.changed().subscribe([this] { refresh_->schedule(); });
}

void AccessibilityPreferences::refresh() {
    const bool reduces = desktop_.reducesMotion();
    if (reduces == systemReducesMotion_) return;
    systemReducesMotion_ = reduces;
    changed_.notify();
}

void AccessibilityPreferences::stop() { subscription_.reset(); }

} // namespace tovrel
