/*
 * Tracks whether the welcome is showing, stores the name and logs one completion. offerIfDue()
 * turns the presented flag on, dismiss() turns it off, and setPresented() notifies only on a real
 * change. The stored display name decides what a dismissal does: with one it logs the completion,
 * without one it calls quit_ if that is set.
 */
#include "Services/WelcomePresenter.h"

#include "Services/Analytics/TovrelAnalytics.h"

namespace tovrel {

WelcomePresenter::WelcomePresenter(SettingsStore& settingsStore, std::function<void()> openLibrary,
                                   std::function<void()> quit)
    : settingsStore_(settingsStore), openLibrary_(std::move(openLibrary)), quit_(std::move(quit)) {}

bool WelcomePresenter::isDue(const AppSettings& settings) {
    return settings.milestones.shouldOfferWelcome() || settings.displayName.empty();
}

void WelcomePresenter::setPresented(bool value) {
    if (isPresented_ == value) return;
    isPresented_ = value;
    presentedChanged_.notify();
}

void WelcomePresenter::offerIfDue() {
    if (isDue(settingsStore_.settings())) setPresented(true);
}

bool WelcomePresenter::giveName(std::string_view name) {
    const std::string cleaned = AppSettings::cleanedName(name);
    if (cleaned.empty()) return false;
    settingsStore_.update([&](AppSettings& settings) {
        settings.displayName = cleaned;
        settings.milestones.hasSeenWelcome = true;
    });
    return true;
}

void WelcomePresenter::complete(AnalyticsEvent::WelcomePath path) {
    // A completion is dropped while no name is stored, and hasCompleted_ keeps the first path:
    // after explore, the start that dismiss() passes is ignored.
    if (needsName() || hasCompleted_) return;
    hasCompleted_ = true;
    TovrelAnalytics::log(AnalyticsEvent::welcomeCompleted(path));
}

void WelcomePresenter::dismiss() {
    if (!isPresented_) return;
    // Cleared before quit_ runs, so a second dismiss() arriving during the quit returns at the
    // check above.
    setPresented(false);
    if (!needsName())
        complete(AnalyticsEvent::WelcomePath::start);
    else if (quit_)
        quit_();
}

void WelcomePresenter::exploreLibrary() {
    complete(AnalyticsEvent::WelcomePath::explore);
    dismiss();
    if (openLibrary_) openLibrary_();
}

namespace WelcomeText {
std::string title(std::string_view name) {
    const std::string_view trimmed = AppSettings::trimmed(name);
    if (trimmed.empty()) return "Welcome to Tovrel";
    return "Welcome, " + std::string(trimmed);
}
} // namespace WelcomeText

} // namespace tovrel
