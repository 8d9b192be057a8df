/*
 * Decides at launch what to report and show after a version change, by comparing the running
 * version with the milestones in the settings. The stored `lastLaunchedVersion` drives both the
 * update report and the release notes, so reportInstalledUpdate has to run before anything that
 * calls noteVersion.
 */
#include "Services/Updates/LaunchUpdates.h"

#include "Services/SettingsStore.h"
#include "Services/Updates/ReleaseHighlights.h"
#include "Services/Updates/UpdateRelaunch.h"
#include "Services/Updates/UpdateReport.h"

namespace tovrel {

LaunchUpdates::LaunchUpdates(Parts parts) : parts_(std::move(parts)) {}

bool LaunchUpdates::consumeRelaunch() {
    return UpdateRelaunch::consume(parts_.defaults, parts_.now());
}

bool LaunchUpdates::consumeSilentRelaunch() {
    return UpdateRelaunch::consumeSilent(parts_.defaults);
}

bool LaunchUpdates::reportInstalledUpdate() {
    const auto& milestones = parts_.settings.settings().milestones;
    const auto event =
        UpdateReport::installed(milestones.lastLaunchedVersion, parts_.currentVersion, milestones.reportedUpdateVersion);
    if (!event) return false;
    parts_.analytics.log(*event);
    // Saved after logging, so the next launch can tell that this version was already reported.
    parts_.settings.update(
        [this](AppSettings& settings) { settings.milestones.reportedUpdateVersion = parts_.currentVersion; });
    return true;
}

void LaunchUpdates::noteVersion() {
    if (parts_.settings.settings().milestones.lastLaunchedVersion == parts_.currentVersion) return;
    parts_.settings.update(
        [this](AppSettings& settings) { settings.milestones.lastLaunchedVersion = parts_.currentVersion; });
}

UpdateLaunching::ReleaseNotesTiming LaunchUpdates::releaseNotesNow(bool afterUpdate) {
    const auto& settings = parts_.settings.settings();
    if (!ReleaseHighlights::shouldShow(settings.milestones.lastLaunchedVersion, parts_.currentVersion)) {
        noteVersion();
        return ReleaseNotesTiming::notDue;
    }
    // The version is not noted here, so the notes stay due at the next launch if the welcome is
    // never completed.
    if (!afterUpdate && settings.displayName.empty()) return ReleaseNotesTiming::afterWelcome;
    showReleaseNotes();
    return ReleaseNotesTiming::shown;
}

void LaunchUpdates::showReleaseNotes() {
    if (parts_.showWhatIsNew) parts_.showWhatIsNew();
    noteVersion();
}

// The window is opened on a later loop turn, not from inside the closing signal. A welcome closed
// with no name entered shows nothing and leaves the version unnoted.
void LaunchUpdates::showReleaseNotesAfterWelcome(WelcomeWindowing& welcome) {
    std::weak_ptr<bool> alive = alive_;
    welcomeClosed_ = welcome.closed().subscribe([this, alive] {
        parts_.post([this, alive] {
            if (auto token = alive.lock(); !token || !*token) return;
            if (!parts_.settings.settings().displayName.empty()) showReleaseNotes();
        });
    });
}

} // namespace tovrel
