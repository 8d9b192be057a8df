#pragma once

#include "Services/LaterServices.h"

#include <memory>

namespace tovrel {

class AppFolders;
class InstallationStore;
class NetworkPathWatch;
class RegistryTimers;
class SettingsStore;
class UserAnalyticsService;

// The registry as the program runs it: the installation store over the desktop's keyring in the
// data folder, the registry client when the build names an endpoint, and registry sync over the
// event loop's timers and the network path. Built by the application delegate; starts nothing.
class InstallationRegistry final : public RegistrySyncing {
public:
    InstallationRegistry(const AppFolders& folders, SettingsStore& settings, UserAnalyticsService& analytics);
    ~InstallationRegistry() override;

    void start() override;
    RegistrySync* synchroniser() override;

private:
    std::unique_ptr<RegistryTimers> timers_;
    std::unique_ptr<NetworkPathWatch> network_;
    std::unique_ptr<InstallationStore> store_;
    std::unique_ptr<RegistrySync> sync_;
};

} // namespace tovrel
