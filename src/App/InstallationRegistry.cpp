/*
 * Builds the installation store and the sync that works on it, and hands callers that sync. The
 * constructor only wires the parts together; start() and synchroniser() go straight to the sync,
 * so they hold no state of their own.
 */
#include "App/InstallationRegistry.h"

#include "Platform/AppFolders.h"
#include "Platform/InstallEvidence.h"
#include "Platform/QtRegistrySchedule.h"
#include "Platform/SecretServiceKeychain.h"
#include "Services/Registry/HTTPRegistryClient.h"
#include "Services/Registry/RegistrySync.h"
#include "Utilities/AppConstants.h"

namespace tovrel {

namespace {

std::unique_ptr<RegistryClient> makeClient() {
    return HTTPRegistryClient::make(AppConstants::Registry::endpoint());
}

} // namespace

InstallationRegistry::InstallationRegistry(const AppFolders& folders, SettingsStore& settings,
                                           UserAnalyticsService& analytics)
    : timers_(std::make_unique<QtRegistryTimers>()), network_(std::make_unique<QtNetworkPathWatch>()) {
    // The store comes before the sync, which is given it along with the timers and the network
    // watch.
    store_ = std::make_unique<InstallationStore>(
        folders.data(), std::make_unique<SecretServiceKeychain>(folders.identifier(), folders.data()));
    // The evidence folders are worked out now and kept in the callback, while the evidence itself
    // is looked up on each call. The retry interval of 900 seconds is 15 minutes.
    sync_ = std::make_unique<RegistrySync>(RegistrySync::Collaborators{
        .store = *store_,
        .client = makeClient(),
        .settingsStore = settings,
        .analytics = analytics,
        .facts = PlatformFacts::current(AppConstants::shortVersion()),
        .installEvidence = [paths = InstallEvidence::programFolders(folders)] { return InstallEvidence::earliest(paths); },
        .now = [] { return std::chrono::system_clock::now(); },
        .timers = *timers_,
        .network = network_.get(),
        .retryInterval = std::chrono::seconds(900),
    });
}

// Defined here because the header only declares the member types, and unique_ptr needs them
// complete to delete them.
InstallationRegistry::~InstallationRegistry() = default;

void InstallationRegistry::start() { sync_->start(); }

RegistrySync* InstallationRegistry::synchroniser() { return sync_.get(); }

} // namespace tovrel
