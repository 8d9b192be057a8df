#pragma once

#include "Platform/WakeTimer.h"
#include "Services/LaterServices.h"
#include "Services/Notifications/CardPresentation.h"
#include "Services/Notifications/NotificationQueue.h"
#include "Services/Notifications/NotificationStore.h"
#include "Services/Notifications/UpdateReminder.h"
#include "Utilities/ChangeSignal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovrel {

// Decides which card hangs under the charm, for how long, and what the user's touches do.
// Main thread; every decision takes the wall-clock `now`, long waits run on the wake timer.
class NotificationPresenter {
public:
    static constexpr double kQuiet = 20;     // seconds after launch without cards
    static constexpr double kRest = 4;       // seconds without a new card after one ends
    static constexpr double kHoverGrace = 4; // seconds a left broadcast stays at least
    static constexpr double kShortestWake = 0.25;

    struct Environment {
        std::function<NotificationTime()> now;
        // Runs a function on a later turn of the main loop (observations are delivered so).
        std::function<void(std::function<void()>)> post;
        std::unique_ptr<WakeTimer> wake;
    };

    NotificationPresenter(NotificationStore& store, UpdateSource* updates, std::string currentVersion,
                          NotificationTime launchedAt, std::function<bool()> isOnboarding,
                          std::function<void(const NotificationAction&)> perform, Environment environment);
    ~NotificationPresenter();
    NotificationPresenter(const NotificationPresenter&) = delete;
    NotificationPresenter& operator=(const NotificationPresenter&) = delete;

    const std::optional<CardPresentation>& card() const { return card_; }
    bool isCharmPresent() const { return isCharmPresent_; }
    bool isPointerOnCard() const { return isPointerOnCard_; }
    // Notified after `card` or `isCharmPresent` changed.
    ChangeSignal& changed() { return changed_; }

    // Run each time the charm becomes present.
    std::function<void()> onCharmReturned = [] {};

    void start();
    void stop();
    void setCharmPresent(bool present);
    void evaluate(NotificationTime now);
    // The system woke from sleep.
    void systemDidWake();

    // The card view's actions.
    void setHovering(bool hovering);
    void closeBroadcast();
    void openBroadcast();
    void updateInBackground();

    // The pending wake-up, for tests and diagnostics.
    const WakeTimer& wakeTimer() const { return *environment_.wake; }

private:
    UpdateReminder::Decision updateDecision(NotificationTime now);
    void keepOrEnd(UpdateReminder::Decision decision, NotificationTime now);
    bool canShow(NotificationTime now) const;
    void present(const NotificationCard& next, NotificationTime now);
    void schedule(NotificationTime now, UpdateReminder::Decision decision);
    void end(AnalyticsEvent::DismissReason reason, NotificationTime now);
    void updatesChanged(const UpdateSnapshot& snapshot);
    void setProgress(UpdateProgress progress, bool onlyIfBusy);
    void setCard(std::optional<CardPresentation> card);
    std::optional<std::string> availableVersion() const;
    std::vector<std::string> highlights() const;

    NotificationStore& store_;
    UpdateSource* updates_;
    std::string currentVersion_;
    NotificationTime launchedAt_;
    std::function<bool()> isOnboarding_;
    std::function<void(const NotificationAction&)> perform_;
    Environment environment_;

    std::optional<CardPresentation> card_;
    bool isCharmPresent_ = false;
    std::optional<NotificationTime> cardEndsAt_;
    std::optional<NotificationTime> restUntil_;
    bool isHovering_ = false;
    bool isPointerOnCard_ = false;
    std::int64_t lastFailures_ = 0;
    ChangeSignal changed_;
    ChangeSignal::Subscription updateSubscription_;
    bool updatePending_ = false;
    bool watchingWake_ = false;
    // Posted functions check it, so none runs after the presenter is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
