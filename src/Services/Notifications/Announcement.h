#pragma once

#include "Utilities/Json.h"
#include "Utilities/RawValue.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// Instants of the notification subsystem (the feed's dates, the document's times).
using NotificationTime = std::chrono::system_clock::time_point;

// One broadcast card as the makers publish it in the announcement feed.
struct Announcement {
    enum class ActionType { none, openLibrary, openCharm, openCreate, openNotifications, openUrl };
    enum class Priority { low, normal, high };
    enum class Audience { all, test };

    std::string id;
    std::string title;
    std::string message;
    ActionType actionType = ActionType::none;
    std::string actionTarget;               // empty when the action takes none
    std::optional<std::string> actionLabel; // absent: the action's default title
    Priority priority = Priority::normal;
    std::vector<std::string> platforms;
    Audience audience = Audience::all;
    std::int64_t durationSeconds = 0; // seconds the card stays up once shown
    NotificationTime startAt;
    NotificationTime expireAt;

    bool operator==(const Announcement&) const = default;

    // The button's title; none when the card has no button.
    std::optional<std::string> buttonTitle() const;
    // Whether `target` is acceptable for an action of `type` (patterns match the whole text).
    static bool targetFits(ActionType type, std::string_view target);
    // The arrival check: lengths (UTF-16 units), duration, window, platform, id and target.
    bool isUsable(std::string_view platform) const;
    // startAt <= time < expireAt.
    bool isLive(NotificationTime time) const { return startAt <= time && time < expireAt; }
};

template <> struct EnumTraits<Announcement::ActionType> {
    static constexpr std::array<std::string_view, 6> names{"none",       "openLibrary",       "openCharm",
                                                           "openCreate", "openNotifications", "openUrl"};
};
template <> struct EnumTraits<Announcement::Priority> {
    static constexpr std::array<std::string_view, 3> names{"low", "normal", "high"};
};
template <> struct EnumTraits<Announcement::Audience> {
    static constexpr std::array<std::string_view, 2> names{"all", "test"};
};

// How dates are written: the feed's ISO 8601 texts, or the document's numbers of seconds since
// 2001-01-01 00:00:00 UTC.
enum class AnnouncementDates { feedText, referenceSeconds };

// The twelve keys in order; "actionLabel" only when present. Throws DecodingError (or a
// json::exception) for a record that does not decode; keys not named are ignored.
Announcement decodeAnnouncement(const Json& object, AnnouncementDates dates);
Json encodeAnnouncement(const Announcement& announcement); // document form

// The feed's date rule: internet date-time with or without fractional seconds, "Z" or ±HH:MM.
// Throws DecodingError(dataCorrupted, "Not a date: <text>").
NotificationTime decodeFeedDate(const Json& value);

// The document's time form.
double referenceSeconds(NotificationTime time);
NotificationTime fromReferenceSeconds(double seconds);

// The feed reply: the "announcements" array, a bad element skipped, the good ones in order.
// None when the body is not a JSON object with an "announcements" array.
std::optional<std::vector<Announcement>> decodeFeedResponse(std::string_view body);

} // namespace tovrel
