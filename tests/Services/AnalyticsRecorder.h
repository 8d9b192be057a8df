#pragma once

#include "Services/Analytics/TovrelAnalytics.h"

#include <memory>
#include <string>
#include <vector>

namespace tovrel::test {

// Installs itself as the process-wide analytics service while it lives and keeps each event as
// "name:value" of its one parameter (or the bare name).
class AnalyticsRecorder {
    struct Service final : UserAnalyticsService {
        std::vector<std::string> events;
        void setInstallationID(const UUID&) override {}
        void log(const AnalyticsEvent& event) override {
            std::string line = event.name();
            for (const auto& [key, value] : event.parameters())
                line += ":" + value;
            events.push_back(line);
        }
        bool previousRunCrashed() const override { return false; }
    };

public:
    AnalyticsRecorder() : service_(std::make_shared<Service>()) { TovrelAnalytics::use(service_); }
    ~AnalyticsRecorder() { TovrelAnalytics::use(std::make_shared<NoOpUserAnalytics>()); }
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    const std::vector<std::string>& events() const { return service_->events; }
    void clear() { service_->events.clear(); }

private:
    std::shared_ptr<Service> service_;
};

} // namespace tovrel::test
