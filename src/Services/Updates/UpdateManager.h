#pragma once

#include "Platform/UserDefaults.h"
#include "Platform/WakeTimer.h"
#include "Services/Analytics/UserAnalyticsService.h"
#include "Services/UpdateChecking.h"
#include "Services/Updates/UpdateEngine.h"
#include "Services/Updates/UpdateStatus.h"
#include "Services/Updates/UpdateTiming.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tovrel {

// Owns the update engine and answers it on the user's behalf: a found update is downloaded at
// once, then installed when asked or at the next quiet moment, leaving the relaunch markers on
// disk before the engine is told to install. Main thread.
class UpdateManager final : public UpdateChecking, private UpdateEngineClient {
public:
    struct Environment {
        UserDefaults& defaults;
        // Makes the defaults' last write durable (the process exits right after an install).
        std::function<void()> flushDefaults;
        UserAnalyticsService& analytics;
        WakeTimer& quietTimer;
        // Samples the user's situation, given the seconds since the manager was made.
        std::function<UpdateMoment(double sinceLaunch)> readMoment;
        // Seconds between two samples while an update waits; none: UpdateTiming::samplingSeconds.
        std::function<double()> samplingSeconds = nullptr;
        // Continuous seconds (counting sleep), for the time since launch.
        std::function<double()> uptime;
        std::function<UserDefaults::Date()> now = [] { return std::chrono::system_clock::now(); };
        // Runs a step on a later loop turn.
        std::function<void(std::function<void()>)> post;
    };

    UpdateManager(std::unique_ptr<UpdateEngine> engine, Environment environment);
    ~UpdateManager() override;

    const UpdateStatus& status() const { return status_; }
    const std::vector<std::string>& highlights() const { return highlights_; }
    std::int64_t failures() const { return failures_; }
    // This run's first update cycle ended without an error, or found an update.
    bool firstCheckAnswered() const { return firstCheckAnswered_; }
    // Runs after every change of status, highlights, failures or the first answer.
    void onChange(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

    // The menu's restart: only with a ready update.
    void restartToUpdate();
    // Install as soon as possible; false when there is no update.
    bool updateNow();
    // As `updateNow`, and the relaunch opens no window.
    bool updateInBackground();
    void checkForUpdates() override;
    std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const override;

    bool isWaitingForQuietMoment() const { return quietWaiting_; }
    bool isBackgroundRequested() const { return backgroundRequested_; }

private:
    // UpdateEngineClient
    bool permitsAutomaticChecks() override { return true; }
    void validUpdateFound(const UpdateItem& item) override;
    void updateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override;
    void downloadWillStart(const UpdateItem& item) override;
    void downloadDidFinish(const UpdateItem& item) override;
    void readyToInstall(std::function<void(UpdateChoice)> reply) override;
    bool willInstallOnQuit(const UpdateItem& item, std::function<void()> installNow) override;
    void cycleFinished(const std::optional<UpdateError>& error) override;
    void updaterError(const UpdateError& error, std::function<void()> acknowledge) override;
    void downloadFailed(const UpdateItem& item, const UpdateError& error) override;
    void aborted(const UpdateError& error) override;

    void publish(const UpdateStatus& status);
    void restart();
    void waitForQuietMoment();
    void quietTick();
    double samplingSeconds() const;
    void endQuietWait();
    // Writes the relaunch marker (and the silent one when asked) and flushes them.
    void markRelaunch();
    void noteFailure();
    // A failed attempt: the background request and any markers written for it go.
    void abandonAttempt();
    void answerFirstCheck();
    void changed();

    std::unique_ptr<UpdateEngine> engine_;
    Environment env_;
    UpdateFlow flow_;
    std::function<void()> installNow_;
    bool quietWaiting_ = false;
    double launchedAt_ = 0;
    AnalyticsEvent::UpdateTrigger trigger_ = AnalyticsEvent::UpdateTrigger::quiet;
    std::optional<std::string> reportedAvailable_;
    UpdateStatus status_;
    std::vector<std::string> highlights_;
    std::int64_t failures_ = 0;
    bool installWhenDownloaded_ = false;
    bool backgroundRequested_ = false;
    // The engine was told to install; cleared when an attempt fails.
    bool installing_ = false;
    bool firstCheckAnswered_ = false;
    std::vector<std::function<void()>> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
