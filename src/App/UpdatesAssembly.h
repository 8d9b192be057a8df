#pragma once

#include "Services/LaterServices.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tovrel {

class FeedUpdateEngine;
class SessionMomentReader;
class SettingsStore;
class UpdateManager;
class UpdateManagerSources;
class UserDefaults;
class WakeTimer;

// Builds self-update once and holds it: the engine (our feed when the installation can update
// itself, the build names a feed and a key; otherwise one that never finds an update), the update
// manager and its sources for the menu, the settings and the update card. Main thread.
class UpdatesAssembly {
public:
    struct Environment {
        SettingsStore& settingsStore;
        UserDefaults& defaults;               // the relaunch markers
        std::function<void()> flushDefaults;  // makes their last write durable
        UserAnalyticsService& analytics;
        std::filesystem::path cacheFolder;    // downloads go to a private folder in it
        std::filesystem::path executable;     // the running file, which tells the installation
    };

    explicit UpdatesAssembly(Environment environment);
    ~UpdatesAssembly();
    UpdatesAssembly(const UpdatesAssembly&) = delete;
    UpdatesAssembly& operator=(const UpdatesAssembly&) = delete;

    UpdateManager& manager() { return *manager_; }
    UpdateStatusSource& statusSource();
    UpdateSource& updateSource();
    // The launch side (markers, installed-update report, What's New), showing the window through
    // `showWhatIsNew`.
    std::unique_ptr<UpdateLaunching> makeLaunching(std::function<void()> showWhatIsNew);
    // At quit: an update left for quit is put in place, without relaunch.
    void quit();
    // Whether the engine is our feed's (false: the substitute that never finds an update).
    bool updatesItself() const { return feedEngine_ != nullptr; }

private:
    Environment environment_;
    std::unique_ptr<WakeTimer> checkTimer_;
    std::unique_ptr<WakeTimer> quietTimer_;
    std::unique_ptr<SessionMomentReader> moments_;
    FeedUpdateEngine* feedEngine_ = nullptr; // owned by the manager
    std::unique_ptr<UpdateManager> manager_;
    std::unique_ptr<UpdateManagerSources> sources_;
};

} // namespace tovrel
