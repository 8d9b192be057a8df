#pragma once

#include "Services/LaterServices.h"
#include "Services/Registry/InstallationStore.h"
#include "Services/Registry/RegistryClient.h"
#include "Platform/RegistrySchedule.h"
#include "Utilities/ChangeSignal.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tovrel {

class SettingsStore;
class UserAnalyticsService;

// Keeps the installation registered: loads or creates the record at start, counts a crash of
// the previous run and the active day, keeps the record's facts current, and submits it when it
// is due, then hourly, after settings changes, and on retries after failures. Main thread only.
class RegistrySync final : public RegistrySyncing {
public:
    struct Collaborators {
        InstallationStore& store;
        std::unique_ptr<RegistryClient> client; // none: the registry is not configured
        SettingsStore& settingsStore;
        UserAnalyticsService& analytics;
        PlatformFacts::Facts facts;
        std::function<std::optional<SystemTime>()> installEvidence;
        std::function<SystemTime()> now;
        RegistryTimers& timers;
        NetworkPathWatch* network = nullptr; // none: the network path is not watched
        std::chrono::seconds retryInterval{900};
    };

    explicit RegistrySync(Collaborators collaborators);
    ~RegistrySync() override;
    RegistrySync(const RegistrySync&) = delete;
    RegistrySync& operator=(const RegistrySync&) = delete;

    void start() override;
    RegistrySync* synchroniser() override { return this; }
    // Starts a submission when one is due and none is in flight; whether one is in flight now.
    bool sync();

    bool isConfigured() const { return client_ != nullptr; }
    const std::optional<SystemTime>& lastAcceptedAt() const { return lastAcceptedAt_; }
    const std::optional<RegistryError>& lastError() const { return lastError_; }
    const InstallationStore& store() const { return store_; }
    // After each change of what the installation panel shows.
    ChangeSignal& changed() { return changed_; }

    // The delay the next busy failure waits (for tests and the log).
    std::chrono::seconds backoff() const { return backoff_; }

private:
    enum class Trigger { start, hourly, settings, retryTimer, network, keyReady, startedOver };
    enum class Hold { none, busy, unreachable, refused };

    bool sync(Trigger trigger);
    bool allows(Trigger trigger) const;
    void noteActiveDay();
    void refreshFacts();
    void watchTheDay();
    void settingsChanged();
    void finished(const RegistryOutcome& outcome, const InstallationRecord::Uploaded& sent, std::int64_t crashes);
    void accepted(const RegistryResponse& response, const InstallationRecord::Uploaded& sent, std::int64_t crashes);
    void failed(const RegistryError& error, const InstallationRecord::Uploaded& sent);
    void startRetrying(std::chrono::seconds delay);
    void stopRetrying();
    void setLastError(std::optional<RegistryError> error);

    InstallationStore& store_;
    std::unique_ptr<RegistryClient> client_;
    SettingsStore& settingsStore_;
    UserAnalyticsService& analytics_;
    PlatformFacts::Facts facts_;
    std::function<std::optional<SystemTime>()> installEvidence_;
    std::function<SystemTime()> now_;
    RegistryTimers& timers_;
    NetworkPathWatch* network_;
    std::chrono::seconds retryInterval_;

    std::optional<SystemTime> lastAcceptedAt_;
    std::optional<RegistryError> lastError_;
    ChangeSignal changed_;

    bool started_ = false;
    bool inFlight_ = false;
    bool startedOver_ = false;
    bool settingsPending_ = false;
    std::chrono::seconds backoff_;
    // After a failure, what was sent: other triggers submit only once the facts differ.
    Hold hold_ = Hold::none;
    std::optional<InstallationRecord::Uploaded> heldFacts_;
    std::unique_ptr<PendingCall> dayWatch_;
    std::unique_ptr<PendingCall> retrying_;
    std::unique_ptr<PendingCall> pathWatch_;
    ChangeSignal::Subscription settingsSubscription_;
    // Answers and timers that come after the object is gone do nothing.
    std::shared_ptr<RegistrySync*> self_;
};

} // namespace tovrel
