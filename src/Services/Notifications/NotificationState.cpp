/*
 * Turns the notification state into JSON and back. Encoding leaves absent optionals out and
 * decoding reads a missing key as absent, so the two match. Damage is contained at different
 * sizes: one bad id voids the whole id list, one bad waiting announcement drops only itself, and
 * one bad reminder field voids the reminder.
 */
#include "Services/Notifications/NotificationState.h"

#include <cmath>

namespace tovrel {

namespace {

// The type is checked before the conversion, and a non-finite number is refused, so neither ever
// becomes a time.
std::optional<NotificationTime> optionalTime(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    double seconds = value.get<double>();
    if (!std::isfinite(seconds)) return std::nullopt;
    return fromReferenceSeconds(seconds);
}

// Every key optional (missing or null: absent); any value of the wrong type voids the whole state.
UpdateReminderState decodeReminder(const Json& object) {
    UpdateReminderState state;
    if (!object.is_object()) return state;
    // Returns false only for a value of the wrong type; a missing or null key succeeds and leaves
    // `out` empty.
    auto text = [&](const char* key, std::optional<std::string>& out) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    auto time = [&](const char* key, std::optional<NotificationTime>& out) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return true;
        out = optionalTime(*it);
        // A value that is present but gives no time counts as malformed, unlike a missing key.
        return out.has_value();
    };
    if (text("version", state.version) && time("visibleUntil", state.visibleUntil) &&
        time("nextShowAt", state.nextShowAt) && text("skippedVersion", state.skippedVersion) &&
        text("acceptedVersion", state.acceptedVersion))
        return state;
    // Fields read before the failure are thrown away too: version "2.4" with nextShowAt "soon"
    // gives an empty state, not one that tracks 2.4 without its time.
    return {};
}

} // namespace

Json encodeNotificationState(const NotificationState& state) {
    Json document = Json::object();
    document["shownNotifications"] = state.shownNotifications;
    Json waiting = Json::array();
    for (const Announcement& a : state.waiting) waiting.push_back(encodeAnnouncement(a));
    document["waiting"] = std::move(waiting);
    Json update = Json::object();
    const UpdateReminderState& r = state.update;
    if (r.version) update["version"] = *r.version;
    if (r.visibleUntil) update["visibleUntil"] = referenceSeconds(*r.visibleUntil);
    if (r.nextShowAt) update["nextShowAt"] = referenceSeconds(*r.nextShowAt);
    if (r.skippedVersion) update["skippedVersion"] = *r.skippedVersion;
    if (r.acceptedVersion) update["acceptedVersion"] = *r.acceptedVersion;
    document["update"] = std::move(update);
    if (state.lastFetchAt) document["lastFetchAt"] = referenceSeconds(*state.lastFetchAt);
    if (state.feedETag) document["feedETag"] = *state.feedETag;
    return document;
}

std::optional<NotificationState> decodeNotificationState(const Json& document) {
    if (!document.is_object()) return std::nullopt;
    NotificationState state;
    if (auto shown = document.find("shownNotifications"); shown != document.end() && shown->is_array()) {
        bool allText = true;
        for (const Json& id : *shown) allText = allText && id.is_string();
        // The list is taken whole or not at all: ["a", 3] gives an empty list, not "a" alone.
        if (allText) {
            for (const Json& id : *shown) state.shownNotifications.push_back(id.get<std::string>());
        }
    }
    if (auto waiting = document.find("waiting"); waiting != document.end() && waiting->is_array()) {
        for (const Json& element : *waiting) {
            // The try sits inside the loop, so a failing element is skipped and the others keep
            // their order.
            try {
                state.waiting.push_back(decodeAnnouncement(element, AnnouncementDates::referenceSeconds));
            } catch (const DecodingError&) {
            } catch (const Json::exception&) {
            }
        }
    }
    if (auto update = document.find("update"); update != document.end()) state.update = decodeReminder(*update);
    if (auto fetched = document.find("lastFetchAt"); fetched != document.end()) state.lastFetchAt = optionalTime(*fetched);
    if (auto tag = document.find("feedETag"); tag != document.end() && tag->is_string()) state.feedETag = tag->get<std::string>();
    return state;
}

} // namespace tovrel
