#pragma once

#include "App/LaterServices.h"
#include "App/LaunchIntent.h"
#include "Platform/DesktopSettings.h"
#include "Services/CustomizeWindowController.h"

#include <memory>
#include <vector>

namespace tovrel {

class AccessibilityPreferences;
class AudioService;
class LaunchAtLoginManaging;
class MenuBarCharmChoice;
class MenuBarViewModel;
class MonotonicClock;
class ResourceFolder;
class ScreenObserver;
class SettingsStore;

// The composition root: builds every service of the program once, in a fixed order, hands each
// its collaborators, and keeps them for the life of the process. Nothing starts and no window
// opens while it is built; bootstrap() starts the program and shutdown() takes it down.
// Main thread only.
class AppEnvironment final : public RelaunchTarget, public CustomizeWindowHost {
public:
    // The services of later work, each a form that does nothing unless given.
    struct LaterParts {
        std::shared_ptr<UserAnalyticsService> analytics; // none: the hosted service, else one that records nothing
        std::unique_ptr<WelcomeWindowing> welcome;
        std::unique_ptr<PromptOffering> followPrompt;
        std::unique_ptr<RegistrySyncing> registry;
        std::unique_ptr<NotificationsRunning> notifications;
        std::unique_ptr<UpdateLaunching> updates;
        // For tests: the desktop's settings (none: the portal's) and no sound output.
        std::unique_ptr<DesktopSettings> desktopSettings;
    };

    // The root services come from the application delegate, which outlives the environment.
    AppEnvironment(SettingsStore& settingsStore, LaunchAtLoginManaging& launchAtLogin, ScreenObserver& screenObserver,
                   const ResourceFolder& resources, LaterParts later = {});
    ~AppEnvironment() override;
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    // The start-up sequence, once, when the event loop runs.
    void bootstrap(bool launchedAsLoginItem);
    // The ordered shutdown, once, before the application object goes.
    void shutdown();

    SettingsStore& settingsStore() { return settingsStore_; }
    LaunchAtLoginManaging& launchAtLogin() { return launchAtLogin_; }
    UserAnalyticsService& analytics() { return *analytics_; }
    CustomizeWindowController& customizeWindow() { return *customizeWindow_; }
    WelcomeWindowing& welcome() { return *welcome_; }
    ScreenObserver& screenObserver() { return screenObserver_; }
    DesktopSettings& desktopSettings() { return *desktopSettings_; }
    AccessibilityPreferences& accessibility() { return *accessibility_; }
    AudioService& audio() { return *audio_; }
    MenuBarViewModel& menuBarViewModel() { return *menuBarViewModel_; }
    // What the tray menu and icon show depends on.
    std::vector<ChangeSignal*> menuBarDependencies();

    // RelaunchTarget
    bool isWelcomeShowing() const override;
    void bringWelcomeForward() override;
    void showLibrary() override;

    // CustomizeWindowHost
    bool isWelcomeAwaitingName() const override;
    void saveSwings() override;
    std::unique_ptr<QWidget> makeCustomizeContent(CustomizeNavigation& navigation) override;
    void reclaimArtwork() override;

private:
    void showcaseStep();
    void reconcileLaunchAtLogin();
    void startNotifications();
    void stopNotifications();
    void openWhatIsDue(bool afterUpdate, bool silently, bool launchedAsLoginItem);

    SettingsStore& settingsStore_;
    LaunchAtLoginManaging& launchAtLogin_;
    ScreenObserver& screenObserver_;
    const ResourceFolder& resources_;
    std::unique_ptr<MonotonicClock> clock_;
    std::shared_ptr<UserAnalyticsService> analytics_;
    std::unique_ptr<MenuBarCharmChoice> charmChoice_;
    std::unique_ptr<DesktopSettings> desktopSettings_;
    std::unique_ptr<AccessibilityPreferences> accessibility_;
    std::unique_ptr<AudioService> audio_;
    std::unique_ptr<CustomizeWindowController> customizeWindow_;
    std::unique_ptr<RegistrySyncing> registry_;
    std::unique_ptr<PromptOffering> followPrompt_;
    std::unique_ptr<WelcomeWindowing> welcome_;
    std::unique_ptr<UpdateLaunching> updates_;
    std::unique_ptr<NotificationsRunning> notifications_;
    std::unique_ptr<MenuBarViewModel> menuBarViewModel_;
    bool isBootstrapped_ = false;
    bool isShutDown_ = false;
};

} // namespace tovrel
