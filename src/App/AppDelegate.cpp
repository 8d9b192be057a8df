/*
 * Builds the root services in dependency order, hands them to the composition root by reference,
 * and puts the menu bar on top. Start, reopen and termination are then passed on to that
 * environment. The services are borrowed, not owned, by what is built above them, so teardown runs
 * the other way: menu bar, environment, then the services.
 */
#include "App/AppDelegate.h"

#include "App/AnalyticsSetup.h"
#include "App/InstallationRegistry.h"
#include "App/LaunchIntent.h"
#include "MenuBar/MenuBarExtra.h"
#include "Platform/AutostartEntry.h"
#include "Platform/DesktopSettings.h"
#include "Platform/FileUserDefaults.h"
#include "Platform/Screens.h"
#include "Platform/SharingService.h"
#include "Platform/XdgAppFolders.h"
#include "Services/CharmLibrary.h"
#include "Services/CustomCharmStore.h"
#include "Services/LaunchAtLoginService.h"
#include "Services/SettingsStore.h"
#include "Utilities/AppConstants.h"
#include "Utilities/Logger.h"
#include "Utilities/ResourceFolder.h"

#include <QCoreApplication>

namespace tovrel {

AppDelegate::AppDelegate() {
    // The settings store first; then the login-item service; then the composition root.
    const std::string identifier = AppConstants::bundleIdentifier();
    folders_ = std::make_unique<XdgAppFolders>(identifier);
    defaults_ = std::make_unique<FileUserDefaults>(*folders_);
    settingsStore_ = std::make_unique<SettingsStore>(*defaults_);
    launchAtLogin_ = std::make_unique<LaunchAtLoginService>(identifier, AutostartEntry(AutostartEntry::fileIn(*folders_)),
                                                            LaunchAtLoginService::currentExecutable());
    screenObserver_ = std::make_unique<ScreenObserver>();
    resources_ = ResourceFolder::shared();
    customCharmStore_ = std::make_unique<CustomCharmStore>(CustomCharmStore::defaultDirectory(*folders_));
    charmLibrary_ = std::make_unique<CharmLibrary>(CharmLibrary::bundled(*resources_));
    AppEnvironment::Parts parts;
    parts.userDefaults = defaults_.get();
    parts.dataFolder = folders_->data();
    parts.updateDefaults = defaults_.get();
    // Holds a plain pointer to the store, which stays valid because the destructor drops the
    // environment before the store goes.
    parts.flushDefaults = [defaults = defaults_.get()] { defaults->synchronize(); };
    // The analytics service first, then the registry that gives it the installation's identity.
    analytics_ = std::make_unique<AnalyticsSetup>(*resources_, *folders_);
    parts.analytics = analytics_->service();
    // The registry takes a reference to the analytics service, so parts.analytics must already be
    // set on the line above; a null pointer would be dereferenced here.
    parts.registry = std::make_unique<InstallationRegistry>(*folders_, *settingsStore_, *parts.analytics);
    environment_ = std::make_unique<AppEnvironment>(
        AppEnvironment::RootServices{*settingsStore_, *launchAtLogin_, *screenObserver_, *customCharmStore_,
                                     *charmLibrary_, *resources_},
        std::move(parts));
    // Borrows the view model, signals and desktop settings of the environment, so it is made after
    // the environment and dropped before it.
    menuBar_ = std::make_unique<MenuBarExtra>(environment_->menuBarViewModel(), environment_->menuBarDependencies(),
                                              &environment_->desktopSettings());
}

AppDelegate::~AppDelegate() {
    // Windows and the tray go before the services they show.
    menuBar_.reset();
    environment_.reset();
    // Synchronizes once more after the environment is gone, so that settings changed during its
    // teardown are included, also when applicationWillTerminate was not called.
    if (defaults_) defaults_->synchronize();
}

void AppDelegate::applicationDidFinishLaunching(const std::vector<std::string>& arguments) {
    const bool launchedAsLoginItem = LaunchIntent::isLoginItemLaunch(arguments, processEnvironment());
    environment_->bootstrap(launchedAsLoginItem);
    Logger::app().diagnostic([&] { return launchedAsLoginItem ? "Launched at login." : "Launched."; });
}

void AppDelegate::applicationWillTerminate() {
    environment_->shutdown();
    // Follows the environment's shutdown, so that events logged while things stop are still ahead
    // of the last batch.
    analytics_->finish();
    // Every change was written when it was made; the disk gets the last of them before exit.
    defaults_->synchronize();
}

void AppDelegate::applicationShouldHandleReopen() {
    Logger::app().diagnostic([] { return "Reopened."; });
    Relaunch::handle(*environment_);
}

} // namespace tovrel
