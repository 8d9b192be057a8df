#pragma once

#include "Services/Notifications/Announcement.h"

#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// The update reminder's memory (its rules: UpdateReminder).
struct UpdateReminderState {
    std::optional<std::string> version;            // the available version being tracked
    std::optional<NotificationTime> visibleUntil;  // end of the open 600 s window
    std::optional<NotificationTime> nextShowAt;    // absent: at once
    std::optional<std::string> skippedVersion;     // silent for it; only ever read from a document
    std::optional<std::string> acceptedVersion;    // the user started its update in this run

    bool operator==(const UpdateReminderState&) const = default;
};

// The persisted notification document.
struct NotificationState {
    std::vector<std::string> shownNotifications; // oldest first, no duplicates, at most 2000
    std::vector<Announcement> waiting;           // in the order they first arrived
    UpdateReminderState update;
    std::optional<NotificationTime> lastFetchAt; // the feed's last answer (full or 304)
    std::optional<std::string> feedETag;         // the last full reply's entity tag

    bool operator==(const NotificationState&) const = default;
};

// "notifications.json": times as seconds since 2001-01-01 UTC.
Json encodeNotificationState(const NotificationState& state);
// Field by field: a malformed field takes its default. None when the top level is not an object.
std::optional<NotificationState> decodeNotificationState(const Json& document);

} // namespace tovrel
