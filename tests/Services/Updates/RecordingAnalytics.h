/*
 * Stands in for the analytics service and flattens each event to one string that tests can
 * compare.
 */
#pragma once

#include "Services/Analytics/UserAnalyticsService.h"

#include <string>
#include <vector>

namespace tovrel::test {

// Keeps each event as "name:value:value…", in the order logged.
struct RecordingAnalytics final : UserAnalyticsService {
    std::vector<std::string> names;
    void setInstallationID(const UUID&) override {}
    void log(const AnalyticsEvent& event) override {
        std::string line = event.name();
        // Keys are dropped, so the order in which parameters() yields its values is part of what
        // tests compare.
        for (const auto& [key, value] : event.parameters()) line += ":" + value;
        names.push_back(line);
    }
    bool previousRunCrashed() const override { return false; }
};

} // namespace tovrel::test
