/*
 * Turns the engine's callbacks into a published status and decides when a ready update is
 * installed. Found and ready reports pass through flow_ to publish(), which tells the observers
 * and, for a ready update, either posts a restart or starts sampling for a quiet moment. Installs
 * begun here go through restart() or readyToInstall(); both write the relaunch markers before the
 * engine gets its go-ahead. Failure callbacks lead to abandonAttempt(), which takes those markers
 * back.
 */
#include "Services/Updates/UpdateManager.h"

#include "Services/Notifications/ReleaseNoteHighlights.h"
#include "Services/Updates/UpdateRelaunch.h"
#include "Utilities/Logger.h"

namespace tovrel {

namespace {
// A failed write is logged and passed over; it does not stop an install.
void logWrite(const WriteResult& result, const char* what) {
    if (!result.ok()) Logger::app().error(std::string("Could not store the ") + what + ": " + result.error());
}
} // namespace

// A null engine is replaced, so engine_ can be used without checks. An engine that never finds
// updates counts as having answered its first check.
UpdateManager::UpdateManager(std::unique_ptr<UpdateEngine> engine, Environment environment)
    : engine_(engine ? std::move(engine) : std::make_unique<NoUpdateEngine>()), env_(std::move(environment)) {
    launchedAt_ = env_.uptime();
    firstCheckAnswered_ = engine_->neverFindsUpdates();
    if (auto failure = engine_->start(*this))
        Logger::app().error("The updater failed to start: " + *failure);
}

// A restart already posted by publish() finds the flag cleared and does nothing. The timer is only
// borrowed and its callback holds `this`, so a pending one must be cancelled here.
UpdateManager::~UpdateManager() {
    *alive_ = false;
    if (quietWaiting_) env_.quietTimer.cancel();
}

// An observer must not call onChange() from here: growing observers_ would invalidate this loop.
void UpdateManager::changed() {
    for (const auto& observer : observers_) observer();
}

void UpdateManager::publish(const UpdateStatus& status) {
    Logger::app().diagnostic([&] { return "Update status: " + status.menuTitle().value_or("none"); });
    if (!(status_ == status)) {
        // Stored before the observers run, because they read the new value back through status().
        status_ = status;
        changed();
    } else {
        status_ = status;
    }
    if (!status.isReady()) {
        // A wait for a quiet moment has nothing left to install.
        endQuietWait();
        return;
    }
    // updateNow() was called during the download. The request is used up here, and the restart is
    // posted so that it runs after the engine callback that led here has returned.
    if (installWhenDownloaded_) {
        installWhenDownloaded_ = false;
        std::weak_ptr<bool> alive = alive_;
        env_.post([this, alive] {
            if (auto token = alive.lock(); token && *token) restart();
        });
        return;
    }
    waitForQuietMoment();
}

void UpdateManager::waitForQuietMoment() {
    // Repeated ready reports must not start a second chain of timer callbacks. The first sample
    // comes one period after the wait begins, not at once.
    if (quietWaiting_) return;
    quietWaiting_ = true;
    Logger::app().diagnostic([] { return std::string("Waiting for a quiet moment to install the update"); });
    env_.quietTimer.schedule(samplingSeconds(), [this] { quietTick(); });
}

double UpdateManager::samplingSeconds() const {
    return env_.samplingSeconds ? env_.samplingSeconds() : UpdateTiming::samplingSeconds;
}

// Each tick schedules the next until the update is installed or no longer ready. At the default 60
// s period, a sample with 119 s of idle time is refused and the next one, at 179 s, can pass.
void UpdateManager::quietTick() {
    if (!status_.isReady()) {
        endQuietWait();
        return;
    }
    const UpdateMoment moment = env_.readMoment(env_.uptime() - launchedAt_);
    if (UpdateTiming::shouldInstall(moment)) {
        Logger::app().diagnostic([] { return std::string("A quiet moment: installing the update"); });
        endQuietWait();
        restart();
        return;
    }
    env_.quietTimer.schedule(samplingSeconds(), [this] { quietTick(); });
}

void UpdateManager::endQuietWait() {
    if (!quietWaiting_) return;
    quietWaiting_ = false;
    env_.quietTimer.cancel();
}

// The silent marker depends on backgroundRequested_, so that flag must be settled before this
// call. The flush comes last to cover both writes.
void UpdateManager::markRelaunch() {
    logWrite(UpdateRelaunch::mark(env_.defaults, env_.now()), "update relaunch marker");
    if (backgroundRequested_) logWrite(UpdateRelaunch::markSilent(env_.defaults), "silent relaunch marker");
    if (env_.flushDefaults) env_.flushDefaults();
}

// With an install under way the flag is left as it is, in step with the markers already written,
// and restart() returns at once.
void UpdateManager::restartToUpdate() {
    // The menu's restart is the user's own: the relaunch may show what is new.
    if (!installing_) backgroundRequested_ = false;
    restart();
}

// Takes one of two routes: the callback left by willInstallOnQuit() is run directly, or flow_ is
// armed and the engine checks again, so that its next readyToInstall() is answered with install.
void UpdateManager::restart() {
    if (!status_.isReady()) return;
    // The engine is already installing: asking it to check again would start another cycle.
    if (installing_) return;
    Logger::app().diagnostic([] { return std::string("Restarting to update"); });
    endQuietWait();
    if (installNow_) {
        // Moved to a local and cleared first, so the callback runs once and stays alive even if
        // the engine calls back into the manager meanwhile.
        auto install = std::move(installNow_);
        installNow_ = nullptr;
        markRelaunch();
        // Set before install() so that a failure reported from inside it makes abandonAttempt()
        // remove the markers.
        installing_ = true;
        install();
        return;
    }
    flow_.restartRequested();
    engine_->checkForUpdates();
}

bool UpdateManager::updateNow() {
    trigger_ = AnalyticsEvent::UpdateTrigger::manual;
    Logger::app().diagnostic([] { return std::string("Update now"); });
    switch (status_.kind) {
    case UpdateStatus::Kind::ready: restart(); return true;
    case UpdateStatus::Kind::none: return false;
    case UpdateStatus::Kind::available:
        installWhenDownloaded_ = true;
        // A cycle in progress needs no second check: publish() restarts once the update is ready.
        // Otherwise a new cycle is started with flow_ armed.
        if (!engine_->isUpdateInProgress()) {
            flow_.restartRequested();
            engine_->checkForUpdates();
        }
        return true;
    }
    return false;
}

bool UpdateManager::updateInBackground() {
    const bool wasRequested = backgroundRequested_;
    // Set before updateNow(), which may reach markRelaunch() at once. If there is no update, the
    // earlier value comes back, so a refused call changes nothing here.
    backgroundRequested_ = true;
    const bool accepted = updateNow();
    if (!accepted) backgroundRequested_ = wasRequested;
    return accepted;
}

void UpdateManager::checkForUpdates() {
    trigger_ = AnalyticsEvent::UpdateTrigger::manual;
    engine_->checkForUpdates();
}

std::optional<std::chrono::system_clock::time_point> UpdateManager::lastUpdateCheckDate() const {
    return engine_->lastUpdateCheckDate();
}

void UpdateManager::validUpdateFound(const UpdateItem& item) {
    auto lines = ReleaseNoteHighlights::extract(item.description);
    if (lines != highlights_) {
        // Replaced before publish(), so observers woken by the new status already see the matching
        // notes.
        highlights_ = std::move(lines);
        changed();
    }
    // This moves even a ready status back to available, so publish() ends a quiet wait until the
    // next ready report.
    flow_.found(item.displayVersion);
    publish(flow_.status);
    // One event for each change of version: finding 2.3, 2.3 and 2.4 in turn logs the first and
    // the last.
    if (reportedAvailable_ != item.displayVersion) {
        reportedAvailable_ = item.displayVersion;
        env_.analytics.log(AnalyticsEvent::updateAvailable(item.displayVersion, trigger_));
    }
    answerFirstCheck();
}

void UpdateManager::updateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
    flow_.found(item.displayVersion);
    publish(flow_.status);
    reply(UpdateChoice::install);
}

void UpdateManager::downloadWillStart(const UpdateItem& item) {
    env_.analytics.log(AnalyticsEvent::updateDownloadStarted(item.displayVersion, trigger_));
}

void UpdateManager::downloadDidFinish(const UpdateItem& item) {
    env_.analytics.log(AnalyticsEvent::updateDownloadCompleted(item.displayVersion, trigger_));
}

void UpdateManager::readyToInstall(std::function<void(UpdateChoice)> reply) {
    const bool install = flow_.ready();
    if (install) {
        // The engine installs and relaunches on this reply: the markers must be on disk first.
        markRelaunch();
        // Set before publish(), which may still post a restart or start a quiet wait; restart()
        // then sees the flag and does not install twice.
        installing_ = true;
    }
    publish(flow_.status);
    reply(install ? UpdateChoice::install : UpdateChoice::dismiss);
}

bool UpdateManager::willInstallOnQuit(const UpdateItem& item, std::function<void()> installNow) {
    (void)flow_.ready(item.displayVersion);
    // Must be in place before publish(), since the restart or quiet wait begun there uses it to
    // install without another check.
    installNow_ = std::move(installNow);
    publish(UpdateStatus::ready(item.displayVersion));
    return true;
}

void UpdateManager::cycleFinished(const std::optional<UpdateError>& error) {
    // The manual trigger lasts for one cycle; events of later automatic checks are logged as quiet
    // again.
    trigger_ = AnalyticsEvent::UpdateTrigger::quiet;
    if (!error || error->code == UpdateErrorCode::noUpdateFound) answerFirstCheck();
}

void UpdateManager::updaterError(const UpdateError& error, std::function<void()> acknowledge) {
    Logger::app().error("Update failed: " + error.description);
    flow_.finished();
    publish(flow_.status);
    abandonAttempt();
    if (acknowledge) acknowledge();
}

void UpdateManager::abandonAttempt() {
    backgroundRequested_ = false;
    // Markers are written only together with installing_, so without it there is nothing to
    // remove.
    if (!installing_) return;
    // The install did not happen: the next ordinary launch is no update relaunch.
    installing_ = false;
    logWrite(env_.defaults.remove(UpdateRelaunch::relaunchKey), "update relaunch marker");
    logWrite(env_.defaults.remove(UpdateRelaunch::silentKey), "silent relaunch marker");
}

void UpdateManager::downloadFailed(const UpdateItem&, const UpdateError& error) {
    noteFailure();
    env_.analytics.log(AnalyticsEvent::updateFailed(AnalyticsEvent::UpdateStage::download, error.describe(), trigger_));
}

void UpdateManager::aborted(const UpdateError& error) {
    const auto stage = UpdateErrorCode::stage(error.code);
    // An error without a stage is neither counted as a failure nor sent to analytics.
    if (!stage) return;
    noteFailure();
    env_.analytics.log(AnalyticsEvent::updateFailed(*stage, error.describe(), trigger_));
}

void UpdateManager::noteFailure() {
    // Dropped so that a later download is not installed on the strength of this failed request.
    installWhenDownloaded_ = false;
    abandonAttempt();
    ++failures_;
    changed();
}

void UpdateManager::answerFirstCheck() {
    if (firstCheckAnswered_) return;
    firstCheckAnswered_ = true;
    changed();
}

} // namespace tovrel
