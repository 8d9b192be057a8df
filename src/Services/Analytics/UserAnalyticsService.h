#pragma once

#include "Services/Analytics/AnalyticsEvent.h"
#include "Utilities/UUID.h"

namespace tovrel {

// What every analytics implementation receives. Implemented by reference objects.
class UserAnalyticsService {
public:
    virtual ~UserAnalyticsService() = default;

    // Identifies all later events with the installation.
    virtual void setInstallationID(const UUID& installationID) = 0;
    // Records the event's name with its parameters.
    virtual void log(const AnalyticsEvent& event) = 0;
    // Whether the previous run of the program ended in a crash.
    virtual bool previousRunCrashed() const = 0;
};

// Records nothing.
class NoOpUserAnalytics final : public UserAnalyticsService {
public:
    void setInstallationID(const UUID&) override {}
    void log(const AnalyticsEvent&) override {}
    bool previousRunCrashed() const override { return false; }
};

} // namespace tovrel
