#pragma once

#include "Models/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Utilities/ChangeSignal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

// The single owner of the settings document. Loads it from user defaults when built, and
// writes it back, whole and at once, on every change. Main thread only.
class SettingsStore {
public:
    static constexpr std::string_view kStorageKey = "com.tovrel.settings.v1";
    static constexpr std::string_view kLegacyWeatherKey = "com.tovrel.weather.v1";

    // Never fails: an unreadable document is kept under `backupKey()` and the defaults are used.
    SettingsStore(UserDefaults& defaults, std::string storageKey = std::string(kStorageKey));
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const AppSettings& settings() const { return storage_; }

    // Replaces the document when it differs: writes it, then tells the observers. Every change
    // in the program goes through `update` instead.
    void setSettings(AppSettings settings);

    // Runs `change` on a copy, lets the entrance introduction note the change, and stores the
    // copy. A change that leaves the document as it was neither writes nor notifies.
    void update(const std::function<void(AppSettings&)>& change);

    // Writes the document whether or not it changed.
    void save();

    // No readable document was found at construction, and `save()` has not run since.
    bool isFirstRun() const { return isFirstRun_; }
    const std::string& storageKey() const { return storageKey_; }
    std::string backupKey() const { return storageKey_ + ".corrupt"; }

    // Emitted after each stored change of the document, once the document has been written;
    // observers read `settings()`.
    ChangeSignal& changed() { return changed_; }

private:
    std::optional<AppSettings> load();
    void persist(const AppSettings& settings);

    bool isFirstRun_ = false;
    AppSettings storage_;
    UserDefaults& defaults_;
    std::string storageKey_;
    ChangeSignal changed_;
};

} // namespace tovrel
