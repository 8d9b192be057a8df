#pragma once

#include "Services/Analytics/AnalyticsEvent.h"

#include <optional>
#include <string>

namespace tovrel::UpdateReport {
// The installed-update event due at this launch: none on a first launch, the same version, or a
// version already reported.
std::optional<AnalyticsEvent> installed(const std::optional<std::string>& previous, const std::string& current,
                                        const std::optional<std::string>& reported);
} // namespace tovrel::UpdateReport
