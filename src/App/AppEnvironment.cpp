#include "App/AppEnvironment.h"

#include "App/LaunchCounter.h"
#include "Models/EntranceShowcase.h"
#include "MenuBar/MenuBarCharmChoice.h"
#include "MenuBar/MenuBarViewModel.h"
#include "Platform/PortalDesktopSettings.h"
#include "Platform/Screens.h"
#include "Platform/SteadyClock.h"
#include "Services/AccessibilityPreferences.h"
#include "Services/Analytics/TovrelAnalytics.h"
#include "Services/AudioService.h"
#include "Services/NullAudioOutput.h"
#include "Services/LaunchAtLoginReconciliation.h"
#include "Services/SettingsStore.h"
#include "Utilities/Logger.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tovrel {

namespace {

std::vector<Rect> screenFrames() {
    std::vector<Rect> frames;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        frames.push_back({double(g.x()), double(g.y()), double(g.width()), double(g.height())});
    }
    return frames;
}

template <class T, class Fallback> std::unique_ptr<T> orNull(std::unique_ptr<T> given) {
    return given ? std::move(given) : std::make_unique<Fallback>();
}

} // namespace

AppEnvironment::AppEnvironment(SettingsStore& settingsStore, LaunchAtLoginManaging& launchAtLogin,
                               ScreenObserver& screenObserver, const ResourceFolder& resources, LaterParts later)
    : settingsStore_(settingsStore), launchAtLogin_(launchAtLogin), screenObserver_(screenObserver),
      resources_(resources), clock_(std::make_unique<SteadyClock>()) {
    // Analytics first, installed process-wide before anything else logs.
    analytics_ = later.analytics ? later.analytics : std::make_shared<NoOpUserAnalytics>();
    TovrelAnalytics::use(analytics_);
    charmChoice_ = std::make_unique<SettingsCharmChoice>(settingsStore_);
    desktopSettings_ = later.desktopSettings ? std::move(later.desktopSettings) : std::make_unique<PortalDesktopSettings>();
    accessibility_ = std::make_unique<AccessibilityPreferences>(&settingsStore_, *desktopSettings_);
    audio_ = std::make_unique<AudioService>(settingsStore_, std::make_unique<NullAudioOutput>(), resources_, *clock_,
                                            [] { return screenFrames(); }, mainLoopDeferral());
    customizeWindow_ = std::make_unique<CustomizeWindowController>();
    registry_ = orNull<RegistrySyncing, NoRegistrySync>(std::move(later.registry));
    followPrompt_ = orNull<PromptOffering, NoFollowPrompt>(std::move(later.followPrompt));
    welcome_ = orNull<WelcomeWindowing, NoWelcome>(std::move(later.welcome));
    updates_ = orNull<UpdateLaunching, NoUpdates>(std::move(later.updates));
    notifications_ = orNull<NotificationsRunning, NoNotifications>(std::move(later.notifications));
    menuBarViewModel_ = std::make_unique<MenuBarViewModel>(
        settingsStore_, *charmChoice_, [this](CustomizeSection section) { customizeWindow_->present(section); },
        [] { return Screens::identities(); }, &screenObserver_.changes());
    // The menu follows the screens from here on.
    screenObserver_.start();
    // Last: the Customize window may reach everything above.
    customizeWindow_->setHost(this);
}

AppEnvironment::~AppEnvironment() {
    customizeWindow_->setHost(nullptr);
    audio_->shutdown();
}

std::vector<ChangeSignal*> AppEnvironment::menuBarDependencies() {
    return {&settingsStore_.changed(), &menuBarViewModel_->changed()};
}

void AppEnvironment::bootstrap(bool launchedAsLoginItem) {
    if (isBootstrapped_) return;
    isBootstrapped_ = true;
    const bool afterUpdate = updates_->consumeRelaunch();
    const bool silently = updates_->consumeSilentRelaunch() && afterUpdate;
    showcaseStep();
    reconcileLaunchAtLogin();
    accessibility_->start();
    if (!afterUpdate) LaunchCounter::count(settingsStore_);
    registry_->start();
    startNotifications();
    const bool reported = updates_->reportInstalledUpdate();
    using LaunchType = AnalyticsEvent::LaunchType;
    const LaunchType type = afterUpdate || reported ? LaunchType::update
                            : launchedAsLoginItem   ? LaunchType::login
                                                    : LaunchType::manual;
    analytics_->log(AnalyticsEvent::appLaunch(type));
    if (!settingsStore_.settings().milestones.entranceIntroCompleted)
        settingsStore_.update([](AppSettings& settings) { EntranceIntroduction::complete(settings); });
    openWhatIsDue(afterUpdate, silently, launchedAsLoginItem);
    Logger::app().diagnostic([] { return "Bootstrap finished."; });
}

void AppEnvironment::shutdown() {
    if (isShutDown_) return;
    isShutDown_ = true;
    stopNotifications();
    audio_->stop();
    accessibility_->stop();
    Logger::app().diagnostic([] { return "Shutdown finished."; });
}

void AppEnvironment::showcaseStep() {
    bool givenBack = false;
    bool lent = false;
    settingsStore_.update([&](AppSettings& settings) {
        givenBack = EntranceIntroduction::advance(settings);
        lent = EntranceIntroduction::apply(settings);
    });
    if (lent) Logger::app().info("The shipped charm is lent for two launches to introduce the entrance.");
    if (givenBack) Logger::app().info("The look lent for the introduction is given back.");
}

void AppEnvironment::reconcileLaunchAtLogin() {
    LaunchAtLoginReconciliation::reconcile(settingsStore_, launchAtLogin_);
}

void AppEnvironment::startNotifications() {
    notifications_->start();
}

void AppEnvironment::stopNotifications() {
    notifications_->stop();
}

void AppEnvironment::openWhatIsDue(bool afterUpdate, bool silently, bool launchedAsLoginItem) {
    if (silently) return;
    if (updates_->showWhatIsNewIfDue()) return;
    if (afterUpdate) return;
    welcome_->offerIfDue();
    if (!welcome_->isShowing()) followPrompt_->offerIfDue();
    if (LaunchIntent::destination(welcome_->isShowing(), launchedAsLoginItem) == RelaunchDestination::library)
        customizeWindow_->present(CustomizeSection::library);
}

bool AppEnvironment::isWelcomeShowing() const {
    return welcome_->isShowing();
}

void AppEnvironment::bringWelcomeForward() {
    welcome_->bringForward();
}

void AppEnvironment::showLibrary() {
    customizeWindow_->present(CustomizeSection::library);
}

bool AppEnvironment::isWelcomeAwaitingName() const {
    return welcome_->isAwaitingName();
}

void AppEnvironment::saveSwings() {}

std::unique_ptr<QWidget> AppEnvironment::makeCustomizeContent(CustomizeNavigation&) {
    return nullptr;
}

void AppEnvironment::reclaimArtwork() {}

} // namespace tovrel
