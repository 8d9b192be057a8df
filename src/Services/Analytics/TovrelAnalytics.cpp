#include "Services/Analytics/TovrelAnalytics.h"

namespace tovrel::TovrelAnalytics {

namespace {

std::shared_ptr<UserAnalyticsService>& stored() {
    static std::shared_ptr<UserAnalyticsService> service = std::make_shared<NoOpUserAnalytics>();
    return service;
}

} // namespace

const std::shared_ptr<UserAnalyticsService>& sharedAnalytics() { return stored(); }

void use(std::shared_ptr<UserAnalyticsService> service) {
    // A missing service would leave nothing to log to; record nothing instead.
    stored() = service ? std::move(service) : std::make_shared<NoOpUserAnalytics>();
}

void log(const AnalyticsEvent& event) { stored()->log(event); }

} // namespace tovrel::TovrelAnalytics
