#pragma once

#include "Services/LaterServices.h"
#include "App/LaunchIntent.h"
#include "Platform/DesktopSettings.h"
#include "Services/AudioOutput.h"
#include "Services/CustomizeWindowController.h"
#include "Views/Studio/StudioContext.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tovrel {

class AccessibilityPreferences;
class AudioService;
class AutomaticTerminationControlling;
class AutomaticTerminationGuard;
class CharmDialogs;
class CharmImportCoordinator;
class CharmLibrary;
class CharmLibraryViewModel;
class CharmManager;
class CustomCharmStore;
class DesktopVideoWatch;
class FollowPromptPresenter;
class LaunchAtLoginManaging;
class MenuBarCharmChoice;
class MenuBarViewModel;
class MonotonicClock;
class OverlayWindowController;
class ReleaseNotesWindowController;
class UpdatesAssembly;
class ResourceFolder;
class ScreenObserver;
class SettingsStore;
class SettingsViewModel;
class SharingService;
class UserDefaults;
class StudioHandoff;
class SubjectDetector;
class StudioStepRunner;
class DebounceScheduler;
class CharmStudioViewModel;
class CharmStudioWindowController;
class WelcomePresenter;

// The composition root: builds every service of the program once, in a fixed order, hands each
// its collaborators, and keeps them for the life of the process. Nothing starts and no window
// opens while it is built; bootstrap() starts the program and shutdown() takes it down.
// Main thread only.
class AppEnvironment final : public RelaunchTarget, public CustomizeWindowHost {
public:
    // The root services, built by the application delegate, which outlives the environment.
    struct RootServices {
        SettingsStore& settingsStore;
        LaunchAtLoginManaging& launchAtLogin;
        ScreenObserver& screenObserver;
        CustomCharmStore& customCharmStore;
        const CharmLibrary& charmLibrary;
        const ResourceFolder& resources;
    };

    // The services of later work, each a form that does nothing unless given; and the desktop's
    // own services, replaceable for tests.
    struct Parts {
        std::shared_ptr<UserAnalyticsService> analytics; // none: one that records nothing
        std::unique_ptr<WelcomeWindowing> welcome;
        std::unique_ptr<PromptOffering> followPrompt;
        std::unique_ptr<RegistrySyncing> registry;
        std::unique_ptr<NotificationsRunning> notifications;
        std::unique_ptr<UpdateLaunching> updates;
        std::unique_ptr<DesktopSettings> desktopSettings; // none: the portal's
        std::unique_ptr<AudioOutput> audioOutput;         // none: the sound server's
        std::unique_ptr<SharingService> sharing;          // none: KDE Connect's
        bool watchesDesktop = true; // false: no X window list, workspace events or inhibitors
        // Notifications: the user defaults (the feed's override) and the folder of their
        // document; without defaults, and with no `notifications` given, there are none.
        const UserDefaults* userDefaults = nullptr;
        std::filesystem::path dataFolder;
        // Self-update, unless `updates` is given: the defaults its relaunch markers go to and how
        // their last write is made durable. Without them the program never updates itself.
        UserDefaults* updateDefaults = nullptr;
        std::function<void()> flushDefaults;
    };

    explicit AppEnvironment(RootServices root);
    AppEnvironment(RootServices root, Parts parts);
    ~AppEnvironment() override;
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    // The start-up sequence, once, when the event loop runs.
    void bootstrap(bool launchedAsLoginItem);
    // The ordered shutdown, once, before the application object goes.
    void shutdown();

    SettingsStore& settingsStore() { return root_.settingsStore; }
    LaunchAtLoginManaging& launchAtLogin() { return root_.launchAtLogin; }
    ScreenObserver& screenObserver() { return root_.screenObserver; }
    UserAnalyticsService& analytics() { return *analytics_; }
    CharmManager& charmManager() { return *charmManager_; }
    DesktopSettings& desktopSettings() { return *desktopSettings_; }
    AccessibilityPreferences& accessibility() { return *accessibility_; }
    AudioService& audio() { return *audio_; }
    CustomizeWindowController& customizeWindow() { return *customizeWindow_; }
    WelcomeWindowing& welcome() { return *welcome_; }
    ReleaseNotesWindowController& releaseNotesWindow() { return *releaseNotes_; }
    // Self-update; none unless the parts gave its defaults.
    UpdatesAssembly* selfUpdate() { return selfUpdate_.get(); }
    // The registry the installation panel reads; none without one.
    RegistrySync* registry() { return registry_->synchroniser(); }
    MenuBarViewModel& menuBarViewModel() { return *menuBarViewModel_; }
    OverlayWindowController& overlayController() { return *overlayController_; }
    // What the tray menu and icon show depends on.
    std::vector<ChangeSignal*> menuBarDependencies();

    // A new model for the Appearance and About pages on every call.
    std::unique_ptr<SettingsViewModel> makeSettingsViewModel();
    // A new model for the Library page on every call.
    std::unique_ptr<CharmLibraryViewModel> makeCharmLibraryViewModel();

    // RelaunchTarget
    bool isWelcomeShowing() const override;
    void bringWelcomeForward() override;
    void showLibrary() override;

    // CustomizeWindowHost
    bool isWelcomeAwaitingName() const override;
    void saveSwings() override;
    std::unique_ptr<QWidget> makeCustomizeContent(CustomizeNavigation& navigation) override;
    void reclaimArtwork() override;
    CharmStudioViewModel& charmStudioViewModel() { return *studioModel_; }
    CharmStudioWindowController& studioWindow() { return *studio_; }

private:
    StudioContext studioContext();
    void showcaseStep();
    void startNotifications();
    void stopNotifications();
    void openWhatIsDue(bool afterUpdate, bool silently, bool launchedAsLoginItem);
    std::unique_ptr<WelcomeWindowing> makeWelcome();
    std::unique_ptr<PromptOffering> makeFollowPrompt();

    RootServices root_;
    std::unique_ptr<MonotonicClock> clock_;
    std::shared_ptr<UserAnalyticsService> analytics_;
    std::unique_ptr<CharmManager> charmManager_;
    std::unique_ptr<DesktopSettings> desktopSettings_;
    std::unique_ptr<AccessibilityPreferences> accessibility_;
    std::unique_ptr<AudioService> audio_;
    std::unique_ptr<SharingService> sharing_;
    // The studio: one model behind its window and the Create page.
    std::unique_ptr<SubjectDetector> subjectDetector_;
    std::unique_ptr<StudioStepRunner> studioSteps_;
    std::unique_ptr<DebounceScheduler> studioDebounce_;
    std::unique_ptr<CharmStudioViewModel> studioModel_;
    std::unique_ptr<CharmStudioWindowController> studio_;
    std::unique_ptr<CharmDialogs> dialogs_;
    std::unique_ptr<CharmImportCoordinator> importCoordinator_;
    std::unique_ptr<CustomizeWindowController> customizeWindow_;
    std::unique_ptr<RegistrySyncing> registry_;
    // The welcome and the follow prompt, unless the parts gave others.
    std::unique_ptr<FollowPromptPresenter> followPromptPresenter_;
    std::unique_ptr<WelcomePresenter> welcomePresenter_;
    std::unique_ptr<PromptOffering> followPrompt_;
    std::unique_ptr<WelcomeWindowing> welcome_;
    std::unique_ptr<UpdateLaunching> updates_;
    // Self-update and the What's New window.
    std::unique_ptr<ReleaseNotesWindowController> releaseNotes_;
    std::unique_ptr<UpdatesAssembly> selfUpdate_;
    std::unique_ptr<NotificationsRunning> notifications_;
    std::function<std::unique_ptr<NotificationsRunning>()> makeNotifications_; // built on first use
    std::unique_ptr<MenuBarCharmChoice> charmChoice_;
    std::unique_ptr<MenuBarViewModel> menuBarViewModel_;
    std::unique_ptr<DesktopVideoWatch> videoWatch_;
    std::unique_ptr<AutomaticTerminationControlling> process_;
    std::unique_ptr<AutomaticTerminationGuard> terminationGuard_;
    std::unique_ptr<OverlayWindowController> overlayController_;
    bool isBootstrapped_ = false;
    bool isShutDown_ = false;
};

} // namespace tovrel
