#pragma once

#include "Platform/UserDefaults.h"
#include "Services/LaterServices.h"

#include <functional>
#include <string>

namespace tovrel {

class SettingsStore;

// The launch side of self-update: the relaunch markers, the installed-update report and when the
// What's New window is due. Main thread.
class LaunchUpdates final : public UpdateLaunching {
public:
    struct Parts {
        SettingsStore& settings;
        UserDefaults& defaults;
        UserAnalyticsService& analytics;
        std::string currentVersion;
        std::function<void()> showWhatIsNew;
        // Runs a step on a later loop turn.
        std::function<void(std::function<void()>)> post;
        std::function<UserDefaults::Date()> now = [] { return std::chrono::system_clock::now(); };
    };
    explicit LaunchUpdates(Parts parts);

    bool consumeRelaunch() override;
    bool consumeSilentRelaunch() override;
    bool reportInstalledUpdate() override;
    ReleaseNotesTiming releaseNotesNow(bool afterUpdate) override;
    void noteVersion() override;
    void showReleaseNotesAfterWelcome(WelcomeWindowing& welcome) override;

private:
    void showReleaseNotes();

    Parts parts_;
    ChangeSignal::Subscription welcomeClosed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
