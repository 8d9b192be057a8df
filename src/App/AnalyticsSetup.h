#pragma once

#include <memory>

namespace tovrel {

class AppFolders;
class HostedUserAnalytics;
class RegistryTimers;
class ResourceFolder;
class RunMarker;
class UserAnalyticsService;

// The analytics service the program runs with: the hosted service when the resources carry its
// configuration ("analytics.json"), else one that records nothing. With the hosted service, a run
// marker in the data folder tells the next run whether this one crashed. Built first of all.
class AnalyticsSetup {
public:
    AnalyticsSetup(const ResourceFolder& resources, const AppFolders& folders);
    ~AnalyticsSetup();

    const std::shared_ptr<UserAnalyticsService>& service() const { return service_; }
    // At a clean end: the last batch leaves with a bounded wait, then the run marker goes.
    void finish();

private:
    std::unique_ptr<RegistryTimers> timers_;
    std::unique_ptr<RunMarker> marker_;
    std::shared_ptr<HostedUserAnalytics> hosted_;
    std::shared_ptr<UserAnalyticsService> service_;
};

} // namespace tovrel
