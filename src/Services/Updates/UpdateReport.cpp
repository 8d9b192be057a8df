/*
 * Decides whether a launch reports an installed update. Versions are compared only for equality,
 * so going from 2.4 back to 2.3 also yields an event.
 */
#include "Services/Updates/UpdateReport.h"

namespace tovrel::UpdateReport {

std::optional<AnalyticsEvent> installed(const std::optional<std::string>& previous, const std::string& current,
                                        const std::optional<std::string>& reported) {
    if (!previous || *previous == current) return std::nullopt;
    if (reported && *reported == current) return std::nullopt;
    return AnalyticsEvent::updateInstalled(*previous, current);
}

} // namespace tovrel::UpdateReport
