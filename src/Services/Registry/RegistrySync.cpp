/*
 * Decides when the installation record is submitted and what follows from each outcome. start()
 * prepares the record and hooks up the observers; after that, timers, settings, key and network
 * events all end in sync(Trigger), which lets at most one submission run. finished() passes the
 * outcome to accepted() or failed(), or starts over with a new identity. A failure leaves hold_
 * and heldFacts_ behind, which allows() consults until an acceptance clears them. Callbacks hold a
 * weak pointer to self_, so one that arrives after destruction finds nothing to act on.
 */
#include "Services/Registry/RegistrySync.h"

#include "Models/AppSettings.h"
#include "Services/Analytics/UserAnalyticsService.h"
#include "Services/Registry/DailyActive.h"
#include "Services/SettingsStore.h"
#include "Utilities/Logger.h"

#include <algorithm>

namespace tovrel {

namespace {

constexpr std::chrono::seconds kDayWatchInterval{3600};
// Six hours, the ceiling for the doubling delay after busy failures.
constexpr std::chrono::seconds kLongestBackoff{21600};

} // namespace

RegistrySync::RegistrySync(Collaborators c)
    : store_(c.store),
      client_(std::move(c.client)),
      settingsStore_(c.settingsStore),
      analytics_(c.analytics),
      facts_(std::move(c.facts)),
      installEvidence_(std::move(c.installEvidence)),
      now_(std::move(c.now)),
      timers_(c.timers),
      network_(c.network),
      retryInterval_(c.retryInterval),
      backoff_(c.retryInterval),
      self_(std::make_shared<RegistrySync*>(this)) {}

// The store is only borrowed and may live longer, so its observer is removed here.
RegistrySync::~RegistrySync() { store_.setKeyStateChanged(nullptr); }

void RegistrySync::start() {
    if (started_) return;
    started_ = true;
    const AppSettings& settings = settingsStore_.settings();
    const InstallationRecord& record =
        store_.loadOrCreate(settings.privacy.anonymousID, facts_, AppSettings::cleanedName(settings.displayName),
                            installEvidence_ ? installEvidence_() : std::nullopt, now_());
    // Set before noteActiveDay() so that the daily event is logged with the identity already
    // known.
    analytics_.setInstallationID(record.installationId);
    // The count is saved with the record and stays there until a submission carrying it is
    // accepted, so crashes of several runs add up.
    if (analytics_.previousRunCrashed())
        store_.update([](InstallationRecord& r) { r.pendingCrashes = r.pendingCrashes.value_or(0) + 1; });
    noteActiveDay();
    refreshFacts();
    watchTheDay();
    std::weak_ptr<RegistrySync*> weak = self_;
    // Subscribed only now, so the settings update noteActiveDay() may have made above does not
    // schedule a pass of its own.
    settingsSubscription_ = settingsStore_.changed().subscribe([weak] {
        if (auto self = weak.lock()) (*self)->settingsChanged();
    });
    // While the key is pending, the sync below returns false; this observer makes the attempt once
    // the keychain has answered.
    store_.setKeyStateChanged([weak] {
        if (auto self = weak.lock()) (*self)->sync(Trigger::keyReady);
    });
    sync(Trigger::start);
    changed_.notify();
}

// Storing the returned day is what keeps the next hourly check from counting it again.
void RegistrySync::noteActiveDay() {
    const auto day = DailyActive::due(settingsStore_.settings().privacy.lastActiveDay, DailyActive::localDayKey(now_()));
    if (!day) return;
    analytics_.log(AnalyticsEvent::dailyActive());
    settingsStore_.update([&](AppSettings& settings) { settings.privacy.lastActiveDay = *day; });
}

// The store writes only when a value differs, so calling this after unrelated settings changes
// costs no file write.
void RegistrySync::refreshFacts() {
    const std::string nickname = AppSettings::cleanedName(settingsStore_.settings().displayName);
    store_.update([&](InstallationRecord& r) {
        r.nickname = nickname;
        r.osVersion = facts_.osVersion;
        r.appVersion = facts_.appVersion;
        r.architecture = facts_.architecture;
    });
}

void RegistrySync::watchTheDay() {
    std::weak_ptr<RegistrySync*> weak = self_;
    // The timer fires once, so the callback arms the next one as its last step, whether or not
    // anything was submitted.
    dayWatch_ = timers_.after(kDayWatchInterval, [weak] {
        auto self = weak.lock();
        if (!self) return;
        RegistrySync& sync = **self;
        sync.noteActiveDay();
        sync.sync(Trigger::hourly);
        sync.watchTheDay();
    });
}

// Settings change in bursts (a slider's steps); the newest state is read once, from the loop.
void RegistrySync::settingsChanged() {
    if (settingsPending_) return;
    settingsPending_ = true;
    std::weak_ptr<RegistrySync*> weak = self_;
    timers_.soon([weak] {
        auto self = weak.lock();
        if (!self) return;
        RegistrySync& sync = **self;
        // Cleared before the work, so a settings change made during it schedules another pass
        // instead of being lost.
        sync.settingsPending_ = false;
        sync.refreshFacts();
        sync.sync(Trigger::settings);
        sync.changed_.notify();
    });
}

bool RegistrySync::sync() { return sync(Trigger::start); }

// While a retry waits or after a refusal, only the retry timer, a change of what would be sent
// or (after an unreachable failure) the network coming back submits again.
bool RegistrySync::allows(Trigger trigger) const {
    // After a refusal, an hourly check with unchanged facts is held back, while a new nickname
    // makes current() differ from heldFacts_ and goes through. The network trigger passes by
    // itself only after an unreachable failure, not a busy one.
    if (hold_ == Hold::none) return true;
    if (trigger == Trigger::retryTimer || trigger == Trigger::startedOver) return true;
    if (trigger == Trigger::network && hold_ == Hold::unreachable) return true;
    return !heldFacts_ || !store_.record() || store_.record()->current() != *heldFacts_;
}

// True means a submission is in flight, including one begun earlier; false means that nothing was
// sent.
bool RegistrySync::sync(Trigger trigger) {
    if (inFlight_) return true;
    if (!client_ || !store_.record()) return false;
    if (store_.keyState() != InstallationStore::KeyState::ready) return false;
    const InstallationRecord& record = *store_.record();
    if (!record.isDue(now_())) return false;
    if (!allows(trigger)) return false;
    const RegistryRequest request(record);
    // The record may change while the request is under way, so the facts and crash count as sent
    // travel with the callback for accepted() and failed() to use.
    const InstallationRecord::Uploaded sent = record.current();
    const std::int64_t crashes = request.crashes;
    inFlight_ = true;
    std::weak_ptr<RegistrySync*> weak = self_;
    client_->submit(request, [weak, sent, crashes](RegistryOutcome outcome) {
        if (auto self = weak.lock()) (*self)->finished(outcome, sent, crashes);
    });
    return true;
}

void RegistrySync::finished(const RegistryOutcome& outcome, const InstallationRecord::Uploaded& sent,
                            std::int64_t crashes) {
    if (const auto* response = std::get_if<RegistryResponse>(&outcome)) {
        accepted(*response, sent, crashes);
        // Cleared before observers are notified, so they see the finished state and may start
        // another submission.
        inFlight_ = false;
        changed_.notify();
        return;
    }
    const RegistryError& error = std::get<RegistryError>(outcome);
    // A 403 may mean that the registry does not take this identity with this key, so a record
    // never accepted gets a fresh pair. startedOver_ allows one attempt per run, even if the store
    // declines; a second 403 is handled as an ordinary refusal.
    if (error == RegistryError::refused(403) && !startedOver_) {
        startedOver_ = true;
        if (store_.startOverIfNeverAccepted(now_()) && store_.record()) {
            analytics_.setInstallationID(store_.record()->installationId);
            // Must come before sync(), which would otherwise return at its in-flight check and
            // send nothing.
            inFlight_ = false;
            sync(Trigger::startedOver);
            changed_.notify();
            return;
        }
    }
    failed(error, sent);
    inFlight_ = false;
    changed_.notify();
}

void RegistrySync::accepted(const RegistryResponse& response, const InstallationRecord::Uploaded& sent,
                            std::int64_t crashes) {
    store_.update([&](InstallationRecord& r) {
        r.uploaded = sent;
        // Only the crashes that were sent are subtracted: with 3 pending and 2 sent, 1 remains for
        // the next submission. Nothing left is stored as none, not as 0.
        const std::int64_t left = r.pendingCrashes.value_or(0) - crashes;
        r.pendingCrashes = left >= 1 ? std::optional<std::int64_t>(left) : std::nullopt;
        r.lastSeen = response.lastSeen;
        // Places are replaced even when the reply lacks them, so an old city does not linger
        // beside a new country.
        r.city = response.city;
        r.region = response.region;
        r.country = response.country;
    });
    lastAcceptedAt_ = now_();
    setLastError(std::nullopt);
    backoff_ = retryInterval_;
    hold_ = Hold::none;
    heldFacts_.reset();
    stopRetrying();
}

void RegistrySync::failed(const RegistryError& error, const InstallationRecord::Uploaded& sent) {
    setLastError(error);
    // Remembers the facts as sent, not as they are now, so a change made during the request counts
    // as new.
    heldFacts_ = sent;
    switch (error.kind) {
    case RegistryError::Kind::unreachable:
        hold_ = Hold::unreachable;
        // Waits the fixed interval and leaves backoff_ alone, since the registry gave no sign of
        // being overloaded.
        startRetrying(retryInterval_);
        break;
    case RegistryError::Kind::refused:
        // No retry is scheduled, as the same facts would probably be refused again.
        hold_ = Hold::refused;
        Logger::app().error("The registry refused this installation (" + std::to_string(error.status) + ").");
        break;
    case RegistryError::Kind::busy:
        hold_ = Hold::busy;
        // Waits the current delay, then doubles it for the next time: starting from 900 seconds
        // the waits are 900, 1800, 3600, 7200, 14400 and then 21600, where 28800 is capped.
        startRetrying(backoff_);
        backoff_ = std::min(backoff_ * 2, kLongestBackoff);
        break;
    }
}

void RegistrySync::startRetrying(std::chrono::seconds delay) {
    std::weak_ptr<RegistrySync*> weak = self_;
    retrying_.reset();
    retrying_ = timers_.after(delay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        (*self)->retrying_.reset();
        (*self)->sync(Trigger::retryTimer);
    });
    // One watch serves all retries until an acceptance drops it. Its callback only queues the sync
    // through timers_.soon, so the submission does not run inside the watcher's own call.
    if (network_ && !pathWatch_) {
        pathWatch_ = network_->watch([weak, this] {
            if (!weak.lock()) return;
            timers_.soon([weak] {
                if (auto self = weak.lock()) (*self)->sync(Trigger::network);
            });
        });
    }
}

void RegistrySync::stopRetrying() {
    retrying_.reset();
    pathWatch_.reset();
}

void RegistrySync::setLastError(std::optional<RegistryError> error) {
    if (lastError_ == error) return;
    lastError_ = error;
}

} // namespace tovrel
