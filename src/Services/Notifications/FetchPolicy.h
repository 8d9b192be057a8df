#pragma once

#include "Services/Notifications/Announcement.h"

#include <optional>

// When the announcement feed asks: a 60 s gate after any attempt, and a quarter-hour timer that
// backs off after failures.
namespace tovrel::FetchPolicy {

enum class Trigger { launch, timer, network, wake, charmVisible };

bool shouldFetch(Trigger trigger, NotificationTime now, std::optional<NotificationTime> lastAttempt,
                 std::optional<NotificationTime> lastSuccess);

// 900 s ± 60 s × random (clamped to −1…1) without failures; 60 s × 2^(min(n, 8) − 1), at most
// 900 s, after n failures.
NotificationTime nextTimer(NotificationTime after, int consecutiveFailures, double random);

} // namespace tovrel::FetchPolicy
