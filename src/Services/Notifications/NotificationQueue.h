#pragma once

#include "Services/Notifications/Announcement.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tovrel {

// What the queue picks: an update offer for a version, or a broadcast.
struct NotificationCard {
    struct Update {
        std::string version;
        bool operator==(const Update&) const = default;
    };
    std::variant<Update, Announcement> value;

    static NotificationCard update(std::string version) { return {Update{std::move(version)}}; }
    static NotificationCard broadcast(Announcement a) { return {std::move(a)}; }
    const Announcement* announcement() const { return std::get_if<Announcement>(&value); }
    const Update* updateOffer() const { return std::get_if<Update>(&value); }
    bool operator==(const NotificationCard&) const = default;
};

namespace NotificationQueue {

// The next card among the live waiting announcements (earliest start first, then id in byte
// order): a high one, else the due update, else a normal one, else a low one.
std::optional<NotificationCard> next(const std::vector<Announcement>& waiting,
                                     const std::optional<std::string>& updateDue, NotificationTime now);

// The earliest start strictly after `now` among all waiting announcements.
std::optional<NotificationTime> nextStart(const std::vector<Announcement>& waiting, NotificationTime now);

} // namespace NotificationQueue

} // namespace tovrel
