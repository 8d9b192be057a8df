#include "App/AppEnvironment.h"

#include "App/NotificationsAssembly.h"
#include "App/UpdatesAssembly.h"

#include "App/LaunchCounter.h"
#include "MenuBar/MenuBarCharmChoice.h"
#include "MenuBar/MenuBarViewModel.h"
#include "Models/EntranceShowcase.h"
#include "Platform/KdeConnectSharing.h"
#include "Platform/PortalDesktopSettings.h"
#include "Platform/QtCharmDialogs.h"
#include "Platform/Screens.h"
#include "Platform/SteadyClock.h"
#include "Services/AccessibilityPreferences.h"
#include "Services/Analytics/HostedUserAnalytics.h"
#include "Services/Analytics/TovrelAnalytics.h"
#include "Services/ArtworkMemory.h"
#include "Services/AudioService.h"
#include "Services/AutomaticTerminationGuard.h"
#include "Services/CharmImageProcessor.h"
#include "Services/CharmImportCoordinator.h"
#include "Services/CharmLibrary.h"
#include "Services/CharmManager.h"
#include "Services/ApplicationQuit.h"
#include "Services/DesktopAudio.h"
#include "Services/DesktopVideoWatch.h"
#include "Services/FollowPromptWindowController.h"
#include "Services/WelcomeWindowController.h"
#include "Services/LaunchAtLoginReconciliation.h"
#include "Services/SettingsStore.h"
#include "Services/StudioHandoff.h"
#include "Services/Updates/UpdateManager.h"
#include "Services/Updates/WhatIsDue.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Views/Customize/ReleaseNotesSheet.h"
#include "Views/Customize/ReleaseNotesWindowController.h"
#include "Utilities/AppConstants.h"
#include "Utilities/Logger.h"
#include "Views/Customize/AboutPage.h"
#include "Views/Customize/Creator.h"
#include "Views/Customize/CustomizeView.h"
#include "Views/Customize/FollowPrompt.h"
#include "Views/Customize/InstallationPanel.h"
#include "Views/Customize/PrivacyDetails.h"
#include "Views/Customize/SupportSheet.h"
#include "Views/Customize/WelcomeCard.h"
#include "Views/Library/CharmLibraryView.h"
#include "Views/Library/CharmLibraryViewModel.h"
#include "Views/Library/LibraryDetailPanel.h"
#include "Views/Overlay/OverlayWindowController.h"
#include "Views/Settings/SettingsViewModel.h"
// The studio.
#include "Platform/LoadedSubjectDetector.h"
#include "Platform/XdgAppFolders.h"
#include "Utilities/AppConstants.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/CharmStudioWindowController.h"
#include "Views/Studio/CreatePage.h"
#include "Views/Studio/StudioStepRunner.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace tovrel {

namespace {

// Several reachable devices: a small menu at the drop point picks one.
std::optional<SharingDevice> chooseDevice(const std::vector<SharingDevice>& devices) {
    QMenu menu;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // Qt reads a single ampersand in a menu text as a shortcut marker, so it is doubled: a
        // device named "R&D" is added as "R&&D" and shown as "R&D".
        QAction* action = menu.addAction(QString::fromStdString(devices[i].name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The index travels with the action, so two devices with the same name are still told
        // apart.
        action->setData(int(i));
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    // The menu was closed without a choice, so no device is picked.
    if (!chosen) return std::nullopt;
    return devices[std::size_t(chosen->data().toInt())];
}

// A support button's action on `surface`: logged, then the sheet over the opener; none when the
// build names no payment id, which hides the button.
std::function<void(QWidget*)> supportOpener(AnalyticsEvent::SupportSurface surface) {
    if (!SupportSheet::isAvailable()) return nullptr;
    return [surface](QWidget* opener) {
        TovrelAnalytics::log(AnalyticsEvent::supportClicked(surface));
        SupportSheet::present(opener);
    };
}

// Keeps the given part or default-constructs the Fallback, so the result is never null. Fallback
// must derive from T.
template <class T, class Fallback> std::unique_ptr<T> orNull(std::unique_ptr<T> given) {
    return given ? std::move(given) : std::make_unique<Fallback>();
}

} // namespace

AppEnvironment::AppEnvironment(RootServices root) : AppEnvironment(root, Parts{}) {}

AppEnvironment::AppEnvironment(RootServices root, Parts parts)
    : root_(root), clock_(std::make_unique<SteadyClock>()) {
    SettingsStore& settings = root_.settingsStore;
    // Analytics first, installed process-wide before anything else logs.
    analytics_ = parts.analytics ? parts.analytics : std::make_shared<NoOpUserAnalytics>();
    TovrelAnalytics::use(analytics_);
    charmManager_ = std::make_unique<CharmManager>(settings, root_.customCharmStore);
    desktopSettings_ = parts.desktopSettings ? std::move(parts.desktopSettings) : std::make_unique<PortalDesktopSettings>();
    accessibility_ = std::make_unique<AccessibilityPreferences>(&settings, *desktopSettings_);
    std::unique_ptr<AudioOutput> output = parts.audioOutput ? std::move(parts.audioOutput) : DesktopAudio::makeOutput(*clock_);
    audio_ = std::make_unique<AudioService>(settings, std::move(output), root_.resources, *clock_,
                                            [] { return DesktopAudio::screenFrames(); }, mainLoopDeferral());
    sharing_ = parts.sharing ? std::move(parts.sharing) : std::make_unique<KdeConnectSharing>();
    dialogs_ = std::make_unique<QtCharmDialogs>(CharmImageProcessor::supportedTypes());
    // The studio, before the import coordinator that hands it pictures.
    subjectDetector_ = std::make_unique<LoadedSubjectDetector>(LoadedSubjectDetector::besideProgram());
    studioSteps_ = std::make_unique<PoolStepRunner>();
    studioDebounce_ = std::make_unique<TimerDebounceScheduler>();
    studioModel_ = std::make_unique<CharmStudioViewModel>(*charmManager_, accessibility_.get(), *subjectDetector_,
                                                          *studioSteps_, *studioDebounce_);
    // studioContext reads studioModel_ and dialogs_, so both must exist by this line.
    studio_ = std::make_unique<CharmStudioWindowController>(studioContext());
    importCoordinator_ = std::make_unique<CharmImportCoordinator>(*charmManager_, *dialogs_, *studio_);
    customizeWindow_ = std::make_unique<CustomizeWindowController>();
    registry_ = orNull<RegistrySyncing, NoRegistrySync>(std::move(parts.registry));
    followPrompt_ = parts.followPrompt ? std::move(parts.followPrompt) : makeFollowPrompt();
    welcome_ = parts.welcome ? std::move(parts.welcome) : makeWelcome();
    releaseNotes_ = std::make_unique<ReleaseNotesWindowController>(supportOpener(AnalyticsEvent::SupportSurface::releaseNotes));
    // The program's own updater is made only when no updater was supplied and there is a store for
    // its state. Otherwise selfUpdate_ stays null, and the code below that uses it tests for that.
    if (!parts.updates && parts.updateDefaults) {
        selfUpdate_ = std::make_unique<UpdatesAssembly>(UpdatesAssembly::Environment{
            settings, *parts.updateDefaults, parts.flushDefaults, *analytics_,
            XdgAppFolders(AppConstants::bundleIdentifier()).cache(), ExecutableResourceFolder::currentExecutable()});
        parts.updates = selfUpdate_->makeLaunching([this] { releaseNotes_->showWindow(); });
    }
    updates_ = orNull<UpdateLaunching, NoUpdates>(std::move(parts.updates));
    // Noted before the move on the next line, which leaves parts.notifications null whether or not
    // one was given.
    const bool notificationsGiven = parts.notifications != nullptr;
    notifications_ = orNull<NotificationsRunning, NoNotifications>(std::move(parts.notifications));
    if (!notificationsGiven && parts.userDefaults) {
        makeNotifications_ = [this, defaults = parts.userDefaults, folder = parts.dataFolder] {
            return std::make_unique<NotificationsAssembly>(NotificationsAssembly::Environment{
                root_.settingsStore, *overlayController_, *accessibility_, *customizeWindow_, *welcome_, *defaults,
                folder, AppConstants::Registry::endpoint(), selfUpdate_ ? &selfUpdate_->updateSource() : nullptr});
        };
    }

    charmChoice_ = std::make_unique<CharmManagerChoice>(*charmManager_);
    // The section callback and the screen list are looked up at each call, so the menu works with
    // the screens present at that moment. Without the program's own updater the status source is
    // null.
    menuBarViewModel_ = std::make_unique<MenuBarViewModel>(
        settings, *charmChoice_, [this](CustomizeSection section) { customizeWindow_->present(section); },
        [] { return Screens::identities(); }, &root_.screenObserver.changes(),
        selfUpdate_ ? &selfUpdate_->statusSource() : nullptr);

    // The overlay, last, with the full-screen video watcher over the desktop's window list.
    process_ = std::make_unique<NoAutomaticTermination>();
    terminationGuard_ = std::make_unique<AutomaticTerminationGuard>(*process_);
    OverlayServices services = OverlayServices::standalone(settings);
    services.use(*charmManager_);
    services.use(*importCoordinator_);
    services.use(*sharing_, chooseDevice);
    services.use(*audio_);
    services.use(*accessibility_);
    // When the desktop is not watched, videoWatch_ stays null and the overlay services keep what
    // standalone gave them for the watcher.
    if (parts.watchesDesktop) {
        videoWatch_ = std::make_unique<DesktopVideoWatch>(settings);
        services.use(videoWatch_->watcher());
    }
    overlayController_ = std::make_unique<OverlayWindowController>(settings, root_.screenObserver, std::move(services),
                                                                   *terminationGuard_);
    // Last: the Customize window may reach everything above.
    customizeWindow_->setHost(this);
}

AppEnvironment::~AppEnvironment() {
    // Undoes the setHost at the end of the constructor first, so the Customize window cannot call
    // back into an environment that is being taken apart.
    customizeWindow_->setHost(nullptr);
    notifications_.reset(); // its card window holds hooks of the overlay
    overlayController_.reset();
    // Comes after the overlay is gone, since the overlay was handed this audio service and may use
    // it until then.
    audio_->shutdown();
}

// Collects the signals that should refresh the menu bar. The pointers are borrowed from objects
// owned here, so whoever listens must let go before this environment is destroyed.
std::vector<ChangeSignal*> AppEnvironment::menuBarDependencies() {
    std::vector<ChangeSignal*> signals = charmManager_->observedSignals();
    signals.push_back(&menuBarViewModel_->changed());
    if (selfUpdate_) signals.push_back(&selfUpdate_->updateSource().changed()); // the update row
    return signals;
}

void AppEnvironment::bootstrap(bool launchedAsLoginItem) {
    if (isBootstrapped_) return;
    // Set before any work, so a second call, even one made from within the steps below, returns at
    // once.
    isBootstrapped_ = true;
    const bool afterUpdate = updates_->consumeRelaunch();
    // The call stands on the left of the && so that it is made on each bootstrap. The other way
    // round, a launch that does not follow an update would skip it and leave the silent mark
    // unconsumed. Silence counts only together with an update relaunch.
    const bool silently = updates_->consumeSilentRelaunch() && afterUpdate;
    // Comes before the overlay starts, so the overlay begins with the look that this step lends or
    // gives back.
    showcaseStep();
    LaunchAtLoginReconciliation::reconcile(root_.settingsStore, root_.launchAtLogin);
    accessibility_->start();
    // A relaunch after an update continues the user's earlier launch and is not counted as a new
    // one.
    if (!afterUpdate) LaunchCounter::count(root_.settingsStore);
    registry_->start();
    startNotifications();
    const bool reported = updates_->reportInstalledUpdate();
    using LaunchType = AnalyticsEvent::LaunchType;
    // An update outranks the login item: with afterUpdate true and launchedAsLoginItem true the
    // type is update. Login is reported only when neither update sign is present, and manual when
    // nothing else applies.
    const LaunchType type = afterUpdate || reported ? LaunchType::update
                            : launchedAsLoginItem   ? LaunchType::login
                                                    : LaunchType::manual;
    analytics_->log(AnalyticsEvent::appLaunch(type));
    overlayController_->start();
    // Runs after the overlay has started, so that start still sees the introduction as not
    // completed. Once the milestone is set, later launches skip the write.
    if (!root_.settingsStore.settings().milestones.entranceIntroCompleted)
        root_.settingsStore.update([](AppSettings& settings) { EntranceIntroduction::complete(settings); });
    openWhatIsDue(afterUpdate, silently, launchedAsLoginItem);
    Logger::app().diagnostic([] { return "Bootstrap finished."; });
}

void AppEnvironment::shutdown() {
    // A second call does nothing, so the stop order below runs once: notifications go first
    // because they hold references to the overlay and the accessibility preferences, and the
    // updater goes last, when the rest has stopped.
    if (isShutDown_) return;
    isShutDown_ = true;
    stopNotifications();
    overlayController_->stop(); // writes the counted swings
    audio_->stop();
    accessibility_->stop();
    if (selfUpdate_) selfUpdate_->quit(); // an update left for quit goes in place now
    Logger::app().diagnostic([] { return "Shutdown finished."; });
}

// Ends or continues an earlier loan first and only then considers a new one, both within a single
// settings update. The two flags carry the outcome out of the callback, so the log lines are
// written after the store has taken the change.
void AppEnvironment::showcaseStep() {
    bool givenBack = false;
    bool lent = false;
    root_.settingsStore.update([&](AppSettings& settings) {
        givenBack = EntranceIntroduction::advance(settings);
        lent = EntranceIntroduction::apply(settings);
    });
    if (lent) Logger::app().info("The shipped charm is lent for two launches to introduce the entrance.");
    if (givenBack) Logger::app().info("The look lent for the introduction is given back.");
}

void AppEnvironment::startNotifications() {
    // The overlay's context menu is read when its panel is made, so this precedes its start.
    overlayController_->notificationHooks().charmMenu = CharmMenuActions{
        [this] { customizeWindow_->present(CustomizeSection::library); },
        [this] { root_.settingsStore.update([](AppSettings& settings) { settings.overlay.isEnabled = false; }); },
    };
    if (makeNotifications_) notifications_ = std::exchange(makeNotifications_, nullptr)();
    notifications_->start();
}

void AppEnvironment::stopNotifications() {
    if (makeNotifications_) notifications_ = std::exchange(makeNotifications_, nullptr)();
    notifications_->stop();
}

void AppEnvironment::openWhatIsDue(bool afterUpdate, bool silently, bool launchedAsLoginItem) {
    WhatIsDue::open(*updates_,
                    DueWindows{*welcome_, *followPrompt_,
                               [this, launchedAsLoginItem](bool welcomePresented) {
                                   // The callback learns whether the welcome panel was presented,
                                   // and LaunchIntent weighs that with the login launch. The
                                   // library opens only for the library destination; for other
                                   // answers nothing is shown here.
                                   if (LaunchIntent::destination(welcomePresented, launchedAsLoginItem) ==
                                       RelaunchDestination::library)
                                       customizeWindow_->present(CustomizeSection::library);
                               }},
                    afterUpdate, silently);
}

// The welcome panel: its card hangs the current charm on the stored rope style.
std::unique_ptr<WelcomeWindowing> AppEnvironment::makeWelcome() {
    // Kept as a member because the window controller made below works with a reference to it.
    welcomePresenter_ = std::make_unique<WelcomePresenter>(
        root_.settingsStore, [this] { customizeWindow_->present(CustomizeSection::library); },
        [] { ApplicationQuit::shared().request(); });
    // The charm and the rope style are read when a card is made, not when this function runs, so a
    // welcome shown again later has the choices of that moment. The lambda keeps this, so the
    // environment must outlive the controller that holds it.
    auto makeCard = [this](WelcomeCardActions actions, bool asksName, const std::string& knownName) -> QWidget* {
        WelcomeCard::Inputs inputs{
            .charm = charmManager_->current(),
            .asksName = asksName,
            .knownName = knownName,
            .ropeStyle = root_.settingsStore.settings().overlay.ropeStyle,
            .onName = std::move(actions.name),
            .onExplore = std::move(actions.explore),
            .onDismiss = std::move(actions.dismiss),
            .onSupport = supportOpener(AnalyticsEvent::SupportSurface::welcome),
        };
        // Returned as a plain pointer without a parent; the caller takes charge of the widget.
        return new WelcomeCard(std::move(inputs), *clock_, desktopSettings_.get());
    };
    return std::make_unique<WelcomeWindowController>(*welcomePresenter_, std::move(makeCard), ApplicationQuit::shared());
}

// The follow prompt is offered only when the build names the maker's profile.
std::unique_ptr<PromptOffering> AppEnvironment::makeFollowPrompt() {
    if (!Creator::profile()) return std::make_unique<NoFollowPrompt>();
    followPromptPresenter_ = std::make_unique<FollowPromptPresenter>(root_.settingsStore);
    auto makeContent = [](std::function<void(FollowPromptAnswer)> onAnswer) -> QWidget* {
        return new FollowPrompt(std::move(onAnswer), supportOpener(AnalyticsEvent::SupportSurface::card));
    };
    return std::make_unique<FollowPromptWindowController>(*followPromptPresenter_, std::move(makeContent));
}

std::unique_ptr<SettingsViewModel> AppEnvironment::makeSettingsViewModel() {
    const CharmLibrary& library = root_.charmLibrary;
    // The selection and the current charm are passed as functions, so the settings page asks the
    // manager anew each time. The library is captured by reference, which holds because the root
    // services outlive this environment.
    return std::make_unique<SettingsViewModel>(SettingsViewModel::Collaborators{
        .settingsStore = root_.settingsStore,
        .launchAtLogin = root_.launchAtLogin,
        .selection = [this] { return charmManager_->selection(); },
        .current = [this] { return charmManager_->current(); },
        .catalogueEntry = [&library](CharmKind kind) -> std::optional<CharmFactText> {
            const auto entry = library.entry(kind);
            // A kind without a catalogue entry gives no fact text.
            if (!entry) return std::nullopt;
            return CharmFactText{entry->name, entry->region, entry->description};
        },
        .updateManager = selfUpdate_ ? &selfUpdate_->manager() : nullptr,
        .showWelcome = [this] { welcome_->showAgain(); },
    });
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

void AppEnvironment::saveSwings() {
    overlayController_->saveSwings();
}

// Builds the Customize window's content afresh on each call, with new settings and library view
// models over the shared managers. The pages go in one by one after the view exists, since some of
// them take objects from it or from each other.
std::unique_ptr<QWidget> AppEnvironment::makeCustomizeContent(CustomizeNavigation& navigation) {
    CustomizeViewParts parts;
    parts.settings = makeSettingsViewModel();
    parts.desktop = desktopSettings_.get();
    parts.importCoordinator = importCoordinator_.get();
    parts.charmManager = charmManager_.get();
    std::optional<std::string> serviceName;
    // A name is passed on only when the hosted service is in use and its configuration has one. In
    // other cases the privacy details receive an empty optional. The lambda below copies the
    // value, so it does not depend on this function's locals.
    if (const auto* hosted = dynamic_cast<const HostedUserAnalytics*>(analytics_.get()); hosted && !hosted->configuration().name.empty())
        serviceName = hosted->configuration().name;
    parts.privacyDetails = [serviceName] { return new PrivacyDetails(serviceName); };
    auto view = std::make_unique<CustomizeView>(navigation, std::move(parts));
    AboutPageParts about;
    if (SupportSheet::isAvailable()) about.showSupport = [](QWidget* opener) { SupportSheet::present(opener); };
    // Without a registry sync the about page gets no installation panel.
    if (RegistrySync* sync = registry()) about.installationPanel = [sync] { return new InstallationPanel(*sync); };
    about.showReleaseNotes = [](QWidget* opener) {
        ReleaseNotesSheet::present(opener, supportOpener(AnalyticsEvent::SupportSurface::releaseNotes));
    };
    // Uses the settings model through the view, because parts.settings was moved into it above.
    view->setPage(CustomizeSection::about, new AboutPage(view->settings(), *clock_, desktopSettings_.get(), std::move(about)));
    // The plain pointer is used further down for the detail panel and the hooks. The panel shares
    // this page's model, so both show the same charm, and the hooks must not be called after the
    // page is gone.
    auto* library = new CharmLibraryView(makeCharmLibraryViewModel());
    view->setPage(CustomizeSection::library, library);
    view->setLibraryDetailPanel(new LibraryDetailPanel(library->sharedModel(), 230));
    view->setPage(CustomizeSection::create, new CreatePage(studioContext(), *charmManager_));
    view->setLibraryHooks({
        .follow = [library](const LibraryRoute& route) { library->model().follow(route); },
        .favoriteSelection = [library] { library->toggleFavoriteOfShown(); },
        .focusSearchField = [library] { library->focusSearchField(); },
    });
    return view;
}

std::unique_ptr<CharmLibraryViewModel> AppEnvironment::makeCharmLibraryViewModel() {
    return std::make_unique<CharmLibraryViewModel>(root_.charmLibrary, *charmManager_, importCoordinator_.get());
}

void AppEnvironment::reclaimArtwork() {
    // Made for this one call and then dropped. Finished studio work is discarded through a
    // callback, so ArtworkMemory needs no knowledge of the studio model.
    ArtworkMemory(*charmManager_, root_.customCharmStore, [this] { return studioModel_->discardFinishedWork(); }).reclaim();
}

// Used for both the studio window and the create page, which therefore work on the same studio
// model and the same dialogs. The model must be built before the first call.
StudioContext AppEnvironment::studioContext() {
    return StudioContext{*studioModel_, dialogs_.get(), XdgAppFolders(AppConstants::bundleIdentifier()).cache()};
}

} // namespace tovrel
