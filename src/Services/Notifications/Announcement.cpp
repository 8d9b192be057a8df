/*
 * Converts announcements between JSON and their struct and judges whether one may be shown. A feed
 * reply is parsed, then each element is decoded with text dates; stored objects use the same
 * decoder with numeric dates, which is the form the encoder writes. Decoding checks presence and
 * types, while lengths, ranges and targets are left to isUsable(). A caller therefore has to run
 * that check itself, since decoding a feed does not.
 */
#include "Services/Notifications/Announcement.h"

#include "Services/Notifications/LinkPolicy.h"
#include "Utilities/ISO8601.h"

#include <algorithm>
#include <cmath>
#include <unicode/utf8.h>

namespace tovrel {

namespace {

using namespace std::chrono;

// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr std::int64_t kReferenceEpoch = 978307200;

// Plain ASCII ranges, so the result does not depend on the locale and bytes of accented letters
// fail.
bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Empty text fails, so a caller that permits it has to say so itself. The limit is in bytes, which
// equals characters here because the tests passed in accept ASCII only.
bool allOf(std::string_view text, std::size_t most, bool (*allowed)(char)) {
    return !text.empty() && text.size() <= most && std::all_of(text.begin(), text.end(), allowed);
}

bool isIdentifierCharacter(char c) { return isAlnum(c) || c == '_' || c == '-'; }

// Length in UTF-16 code units, as the limits count; invalid UTF-8 counts a unit per byte.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    int32_t i = 0;
    int32_t length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        // U8_NEXT moves i past the character it reads, which is what ends the loop. A character
        // above 0xFFFF needs a surrogate pair: an emoji of four bytes counts 2, a two-byte "é"
        // counts 1. Invalid input gives a negative c and counts 1.
        U8_NEXT(text.data(), i, length, c);
        units += (c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

std::vector<std::string> stringArray(const Json& object, const char* key) {
    const Json& value = json::require(object, key);
    if (!value.is_array()) throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not an array");
    std::vector<std::string> out;
    for (const Json& element : value) {
        if (!element.is_string()) throw DecodingError(DecodingError::Kind::typeMismatch, "platform is not a string");
        out.push_back(element.get<std::string>());
    }
    return out;
}

// Feed dates are text; otherwise the value is a number of seconds from the reference epoch, as
// encodeAnnouncement() writes it.
NotificationTime decodeDate(const Json& object, const char* key, AnnouncementDates dates) {
    const Json& value = json::require(object, key);
    if (dates == AnnouncementDates::feedText) return decodeFeedDate(value);
    if (!value.is_number()) throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not a number");
    double seconds = value.get<double>();
    // Clamping does not remove a NaN, which would then reach the integer cast in
    // fromReferenceSeconds().
    if (!std::isfinite(seconds)) throw DecodingError(DecodingError::Kind::dataCorrupted, "not a finite time");
    return fromReferenceSeconds(seconds);
}

} // namespace

double referenceSeconds(NotificationTime time) {
    // Whole seconds and the rest apart, so a time read back from its number is the same instant.
    auto since = time.time_since_epoch() - seconds(kReferenceEpoch);
    // Floor rounds towards the past, so the rest is never negative: 0.25 s before the epoch
    // becomes -1 whole second plus 0.75.
    auto whole = floor<seconds>(since);
    return static_cast<double>(whole.count()) + duration<double>(since - whole).count();
}

NotificationTime fromReferenceSeconds(double value) {
    // Clamped to what the clock's nanoseconds can hold (about ±292 years).
    double clamped = std::clamp(value, -9.0e9, 9.0e9);
    // Splits as referenceSeconds() does: -0.25 gives -1 and a rest of 0.75, and only that rest
    // goes through the fractional conversion.
    double whole = std::floor(clamped);
    auto rest = duration_cast<NotificationTime::duration>(duration<double>(clamped - whole));
    return NotificationTime(seconds(kReferenceEpoch) + seconds(static_cast<std::int64_t>(whole)) + rest);
}

NotificationTime decodeFeedDate(const Json& value) {
    if (!value.is_string()) throw DecodingError(DecodingError::Kind::typeMismatch, "a date is not a string");
    const std::string& text = value.get_ref<const std::string&>();
    // "…:SS.fff…" followed by the zone: take the fraction out, then read the whole-second form.
    std::string whole = text;
    nanoseconds fraction{0};
    // "2024-05-01T12:34:56" takes 19 characters, so a fraction's point stands at index 19 and its
    // digits start at 20.
    if (text.size() > 20 && text[19] == '.') {
        std::size_t end = 20;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        std::size_t count = end - 20;
        // Nine digits are the nanosecond limit, and that many cannot overflow stoll.
        if (count >= 1 && count <= 9) {
            std::int64_t value = std::stoll(text.substr(20, count));
            // Pads to nine digits: ".25" is read as 25 and gains seven zeros, giving 250000000 ns.
            // The text left to parse is then the date and time followed directly by the zone.
            for (std::size_t i = count; i < 9; ++i) value *= 10;
            fraction = nanoseconds(value);
            whole = text.substr(0, 19) + text.substr(end);
        } else {
            // A point with no digits, or with more than nine, empties the text so that the date is
            // not read without its fraction.
            whole.clear();
        }
    }
    std::optional<SystemTime> parsed = parseISO8601(whole);
    if (!parsed) throw DecodingError(DecodingError::Kind::dataCorrupted, "Not a date: " + text);
    return *parsed + duration_cast<NotificationTime::duration>(fraction);
}

// Throws at the first field that is missing or of the wrong type, so a caller gets a complete
// announcement or none. Values are not judged here: a title of any length or a negative duration
// still decodes.
Announcement decodeAnnouncement(const Json& object, AnnouncementDates dates) {
    Announcement a;
    a.id = json::requireString(object, "id");
    a.title = json::requireString(object, "title");
    a.message = json::requireString(object, "message");
    a.actionType = json::decodeRaw<Announcement::ActionType>(json::require(object, "actionType"));
    a.actionTarget = json::requireString(object, "actionTarget");
    // An absent label and a null one mean the same; an empty string is kept, and buttonTitle()
    // later treats it as no label.
    if (auto label = object.find("actionLabel"); label != object.end() && !label->is_null()) {
        if (!label->is_string()) throw DecodingError(DecodingError::Kind::typeMismatch, "actionLabel is not a string");
        a.actionLabel = label->get<std::string>();
    }
    a.priority = json::decodeRaw<Announcement::Priority>(json::require(object, "priority"));
    a.platforms = stringArray(object, "platforms");
    a.audience = json::decodeRaw<Announcement::Audience>(json::require(object, "audience"));
    const Json& duration = json::require(object, "durationSeconds");
    // An integral JSON number that fits 64 signed bits; 30.5 or 30.0 is not one.
    if (duration.is_number_unsigned() && duration.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        throw DecodingError(DecodingError::Kind::dataCorrupted, "durationSeconds out of range");
    if (!duration.is_number_integer())
        throw DecodingError(DecodingError::Kind::typeMismatch, "durationSeconds is not an integer");
    a.durationSeconds = duration.get<std::int64_t>();
    a.startAt = decodeDate(object, "startAt", dates);
    a.expireAt = decodeDate(object, "expireAt", dates);
    return a;
}

// The dates go out as numbers, so the object can be read back only with the numeric date form, not
// with feedText. A missing label leaves its key out.
Json encodeAnnouncement(const Announcement& a) {
    Json object = Json::object();
    object["id"] = a.id;
    object["title"] = a.title;
    object["message"] = a.message;
    object["actionType"] = rawValue(a.actionType);
    object["actionTarget"] = a.actionTarget;
    if (a.actionLabel) object["actionLabel"] = *a.actionLabel;
    object["priority"] = rawValue(a.priority);
    object["platforms"] = a.platforms;
    object["audience"] = rawValue(a.audience);
    object["durationSeconds"] = a.durationSeconds;
    object["startAt"] = referenceSeconds(a.startAt);
    object["expireAt"] = referenceSeconds(a.expireAt);
    return object;
}

std::optional<std::vector<Announcement>> decodeFeedResponse(std::string_view body) {
    // Depth-limited: a reply of nested brackets would otherwise recurse through the stack.
    std::optional<Json> parsed = json::parseNested(body);
    // Nothing is returned when the reply itself has the wrong shape; a well-formed reply whose
    // elements all fail gives an empty list. Callers can tell the two apart.
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& reply = *parsed;
    auto list = reply.find("announcements");
    if (list == reply.end() || !list->is_array()) return std::nullopt;
    std::vector<Announcement> out;
    for (const Json& element : *list) {
        // Caught per element, covering both this program's decoding errors and those the JSON
        // library raises itself.
        try {
            out.push_back(decodeAnnouncement(element, AnnouncementDates::feedText));
        } catch (const DecodingError&) {
            // A bad element is stepped over; the rest of the reply still counts.
        } catch (const Json::exception&) {
        }
    }
    return out;
}

std::optional<std::string> Announcement::buttonTitle() const {
    // Comes before the label, so an announcement without an action has no button even if it
    // carries a label.
    if (actionType == ActionType::none) return std::nullopt;
    if (actionLabel && !actionLabel->empty()) return *actionLabel;
    switch (actionType) {
    case ActionType::openLibrary: return "Open Library";
    case ActionType::openCharm: return "Show Charm";
    case ActionType::openCreate: return "Open Create";
    case ActionType::openNotifications: return "Open Notifications";
    case ActionType::openUrl: return "Open";
    case ActionType::none: break;
    }
    return std::nullopt;
}

// A library target may be left out, while a charm or a link needs one. Actions that take no target
// accept only an empty one, so a stray value makes the announcement unusable.
bool Announcement::targetFits(ActionType type, std::string_view target) {
    switch (type) {
    case ActionType::openLibrary: return target.empty() || allOf(target, 40, isAlnum);
    case ActionType::openCharm: return allOf(target, 64, isIdentifierCharacter);
    case ActionType::openUrl: return LinkPolicy::allows(target);
    case ActionType::none:
    case ActionType::openCreate:
    case ActionType::openNotifications: return target.empty();
    }
    // Reached only by a value outside the enum, which is refused.
    return false;
}

// Both ends of each range count: 5 and 300 seconds pass, 4 and 301 do not. Text limits are in
// UTF-16 units, so 30 emoji of two units fill a title and a 31st is too many. The platform must
// match an entry exactly, so an empty list suits no platform. Expiry is compared with the start,
// not with the present time.
bool Announcement::isUsable(std::string_view platform) const {
    std::size_t titleLength = utf16Length(title);
    std::size_t messageLength = utf16Length(message);
    return titleLength >= 1 && titleLength <= 60 && messageLength >= 1 && messageLength <= 200 &&
           utf16Length(actionTarget) <= 300 && (!actionLabel || utf16Length(*actionLabel) <= 24) &&
           durationSeconds >= 5 && durationSeconds <= 300 && expireAt > startAt &&
           std::find(platforms.begin(), platforms.end(), platform) != platforms.end() &&
           allOf(id, 64, isIdentifierCharacter) && targetFits(actionType, actionTarget);
}

} // namespace tovrel
