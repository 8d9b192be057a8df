/*
 * Sorts an error code into the stage it counts against: 1001 gives none, 1004 check, 2003
 * download, and 3002 install.
 */
#include "Services/Updates/UpdateErrorCode.h"

namespace tovrel::UpdateErrorCode {

std::optional<AnalyticsEvent::UpdateStage> stage(long long code) {
    if (code == noUpdateFound) return std::nullopt;
    if (code >= 1000 && code <= 1999) return AnalyticsEvent::UpdateStage::check;
    if (code >= 2000 && code <= 2999) return AnalyticsEvent::UpdateStage::download;
    return AnalyticsEvent::UpdateStage::install;
}

} // namespace tovrel::UpdateErrorCode
