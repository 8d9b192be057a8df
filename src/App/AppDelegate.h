#pragma once

#include "App/AppEnvironment.h"

#include <memory>
#include <string>
#include <vector>

namespace tovrel {

class FileUserDefaults;
class LaunchAtLoginService;
class CharmLibrary;
class CustomCharmStore;
class ResourceFolder;
class MenuBarExtra;
class ScreenObserver;
class SettingsStore;
class XdgAppFolders;

// The program's entry object: builds the root services and the composition root before
// anything runs, starts the program when the event loop runs, answers a reopen and shuts down.
// Main thread only; lives until just before the application object goes.
class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The event loop runs: decide the launch kind and start.
    void applicationDidFinishLaunching(const std::vector<std::string>& arguments);
    // The application is about to quit (a termination signal, the session ending).
    void applicationWillTerminate();
    // The program was started again while it runs.
    void applicationShouldHandleReopen();

    AppEnvironment& environment() { return *environment_; }

private:
    std::unique_ptr<XdgAppFolders> folders_;
    std::unique_ptr<FileUserDefaults> defaults_;
    std::unique_ptr<SettingsStore> settingsStore_;
    std::unique_ptr<LaunchAtLoginService> launchAtLogin_;
    std::unique_ptr<ScreenObserver> screenObserver_;
    std::shared_ptr<const ResourceFolder> resources_;
    std::unique_ptr<CustomCharmStore> customCharmStore_;
    std::unique_ptr<CharmLibrary> charmLibrary_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<MenuBarExtra> menuBar_;
};

} // namespace tovrel
