/*
 * Picks one card from the waiting announcements and a due update, and finds when the next
 * announcement begins. Both functions keep no state and leave the list unchanged, so an
 * announcement can be picked again until its owner removes it.
 */
#include "Services/Notifications/NotificationQueue.h"

#include <algorithm>

namespace tovrel::NotificationQueue {

std::optional<NotificationCard> next(const std::vector<Announcement>& waiting,
                                     const std::optional<std::string>& updateDue, NotificationTime now) {
    // Pointers into `waiting` spare copies while sorting; the chosen announcement is copied into
    // the returned card.
    std::vector<const Announcement*> live;
    for (const Announcement& a : waiting) {
        if (a.isLive(now)) live.push_back(&a);
    }
    // Byte order of ids: plain std::string comparison, never locale-aware.
    std::stable_sort(live.begin(), live.end(), [](const Announcement* l, const Announcement* r) {
        if (l->startAt != r->startAt) return l->startAt < r->startAt;
        return l->id < r->id;
    });
    auto first = [&](Announcement::Priority priority) -> const Announcement* {
        auto it = std::find_if(live.begin(), live.end(), [&](const Announcement* a) { return a->priority == priority; });
        return it == live.end() ? nullptr : *it;
    };
    // Priority beats start: at 11:00 a high announcement from 10:00 wins over a normal one from
    // 9:00.
    if (const Announcement* high = first(Announcement::Priority::high)) return NotificationCard::broadcast(*high);
    if (updateDue) return NotificationCard::update(*updateDue);
    if (const Announcement* normal = first(Announcement::Priority::normal)) return NotificationCard::broadcast(*normal);
    // Neither high nor normal is live here, so the front is the earliest of what remains.
    if (!live.empty()) return NotificationCard::broadcast(*live.front());
    return std::nullopt;
}

std::optional<NotificationTime> nextStart(const std::vector<Announcement>& waiting, NotificationTime now) {
    std::optional<NotificationTime> earliest;
    for (const Announcement& a : waiting) {
        if (a.startAt > now && (!earliest || a.startAt < *earliest)) earliest = a.startAt;
    }
    return earliest;
}

} // namespace tovrel::NotificationQueue
