#pragma once

#include "Services/Analytics/UserAnalyticsService.h"

#include <memory>

namespace tovrel {

// The process-wide entry through which every part of the program logs usage events. It holds a
// service that records nothing until start-up installs the chosen one. Main thread only.
namespace TovrelAnalytics {

// The service in use; a NoOpUserAnalytics until use() is called.
const std::shared_ptr<UserAnalyticsService>& sharedAnalytics();

// Installs the service for the rest of the process (the composition root does, once, first).
void use(std::shared_ptr<UserAnalyticsService> service);

void log(const AnalyticsEvent& event);

} // namespace TovrelAnalytics

} // namespace tovrel
