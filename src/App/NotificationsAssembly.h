#pragma once

#include "Platform/NetworkReachability.h"
#include "Platform/SleepWatch.h"
#include "Services/LaterServices.h"
#include "Services/Notifications/AnnouncementFeed.h"
#include "Services/Notifications/NotificationPresenter.h"
#include "Services/Notifications/NotificationStore.h"
#include "Views/Notifications/NotificationCardWindowController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tovrel {

class AccessibilityPreferences;
class CustomizeWindowController;
class OverlayWindowController;
class SettingsStore;
class UserDefaults;

// Builds the notification subsystem once and holds it: the store, the feed, the presenter and
// the card window, wired to the overlay, the welcome panel and the Customize window.
class NotificationsAssembly final : public NotificationsRunning {
public:
    struct Environment {
        SettingsStore& settingsStore;
        OverlayWindowController& overlay;
        AccessibilityPreferences& accessibility;
        CustomizeWindowController& customize;
        WelcomeWindowing& welcome;
        const UserDefaults& defaults;      // the feed's override and tester flag
        std::filesystem::path dataFolder;  // holds notifications.json
        std::string registryURL;           // empty: no feed unless overridden
        UpdateSource* updates = nullptr;   // none until self-update exists
        std::function<NotificationTime()> now = {}; // the wall clock when empty
    };

    explicit NotificationsAssembly(Environment environment);
    ~NotificationsAssembly() override;

    void start() override;
    // Stops the feed, the card and the presenter, then lets queued writes reach the disk
    // (at most 2 s).
    void stop() override;
    // A broadcast card's action.
    void perform(const NotificationAction& action);

    NotificationStore& store() { return *store_; }
    AnnouncementFeed& feed() { return *feed_; }
    NotificationPresenter& presenter() { return *presenter_; }
    NotificationCardWindowController& card() { return *card_; }

private:
    Environment environment_;
    std::unique_ptr<NotificationStore> store_;
    std::unique_ptr<NotificationPresenter> presenter_;
    std::unique_ptr<AnnouncementFeed> feed_;
    std::unique_ptr<NotificationCardWindowController> card_;
    std::unique_ptr<SleepWatch> sleep_;
    std::unique_ptr<NetworkReachability> network_;
    ChangeSignal::Subscription wakeSubscription_;
    ChangeSignal::Subscription welcomeSubscription_;
    bool started_ = false;
};

} // namespace tovrel
