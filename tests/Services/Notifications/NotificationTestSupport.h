#pragma once

#include "Services/Notifications/Announcement.h"

#include <chrono>
#include <string>

namespace tovrel::test {

// 2025-03-01 10:00:00 UTC plus `seconds`.
inline NotificationTime at(double seconds = 0) {
    using namespace std::chrono;
    return NotificationTime(sys_days{year{2025} / 3 / 1} + hours{10}) +
           duration_cast<NotificationTime::duration>(duration<double>(seconds));
}

// A usable broadcast live from `start` for a day, shown for 30 s.
inline Announcement announcement(std::string id, double start = 0,
                                 Announcement::Priority priority = Announcement::Priority::normal) {
    Announcement a;
    a.id = std::move(id);
    a.title = "New charms";
    a.message = "Winter has arrived on the rope.";
    a.priority = priority;
    a.platforms = {"linux"};
    a.durationSeconds = 30;
    a.startAt = at(start);
    a.expireAt = at(start + 86400);
    return a;
}

// The feed's JSON form of `announcement(id)`, to be edited by a test.
inline Json feedElement(const std::string& id) {
    return {{"id", id},
            {"title", "New charms"},
            {"message", "Winter has arrived on the rope."},
            {"actionType", "none"},
            {"actionTarget", ""},
            {"priority", "normal"},
            {"platforms", {"linux"}},
            {"audience", "all"},
            {"durationSeconds", 30},
            {"startAt", "2025-03-01T10:00:00Z"},
            {"expireAt", "2025-03-02T10:00:00Z"}};
}

} // namespace tovrel::test
