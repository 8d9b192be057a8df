#pragma once

#include "Platform/AnalyticsUpload.h"
#include "Platform/RegistrySchedule.h"
#include "Services/Analytics/AnalyticsConfiguration.h"
#include "Services/Analytics/AnalyticsQueue.h"
#include "Services/Analytics/UserAnalyticsService.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovrel {

// Usage events to the hosted analytics service: queued, sent in batches a minute apart (or as
// soon as a batch is full), each stamped with the installation's lower-case identity, failed
// batches retried with a back-off, and a last batch at the end of the run. Never the host name,
// the user's name or a file path: events carry only their own parameters. Main thread only.
class HostedUserAnalytics final : public UserAnalyticsService {
public:
    HostedUserAnalytics(AnalyticsConfiguration configuration, std::unique_ptr<AnalyticsUpload> upload,
                        RegistryTimers& timers, bool previousRunCrashed,
                        std::function<SystemTime()> now = [] { return std::chrono::system_clock::now(); });
    ~HostedUserAnalytics() override;

    void setInstallationID(const UUID& installationID) override;
    void log(const AnalyticsEvent& event) override;
    bool previousRunCrashed() const override { return previousRunCrashed_; }

    // Sends what waits and gives it at most `milliseconds` to arrive.
    void finish(int milliseconds);

    const AnalyticsConfiguration& configuration() const { return configuration_; }
    const AnalyticsQueue& queue() const { return queue_; }

private:
    void schedule(std::chrono::seconds delay);
    void flush();

    AnalyticsConfiguration configuration_;
    std::unique_ptr<AnalyticsUpload> upload_;
    RegistryTimers& timers_;
    bool previousRunCrashed_;
    std::function<SystemTime()> now_;
    std::optional<std::string> userID_;
    AnalyticsQueue queue_;
    std::unique_ptr<PendingCall> flushTimer_;
    std::shared_ptr<HostedUserAnalytics*> self_;
};

} // namespace tovrel
