/*
 * Turns an installation record into JSON and back, and decides when the registry must hear from it
 * again. The decoding helpers treat an absent key and a null value alike, but throw when a value
 * that is present has the wrong type. Encoding leaves absent optional values out, so they come
 * back as absent. The due check compares the record's present facts with those last accepted and
 * reads the pending crashes and the last acceptance time.
 */
#include "Models/InstallationRecord.h"

#include "Utilities/PlatformFacts.h"

#include <chrono>

namespace tovrel {

namespace {

using json::require;
using json::requireString;

// Marked noreturn because callers go on to read the value right after the check, without an else
// branch.
[[noreturn]] void mismatch(const char* key, const char* what) {
    throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not " + what);
}

// The pointer refers into `object`, so it may be used only while that object lives and is not
// changed.
const Json* optionalValue(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<std::string> optionalString(const Json& object, const char* key) {
    const Json* value = optionalValue(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) mismatch(key, "a string");
    return value->get<std::string>();
}

// A value that is not text counts as a type mismatch, while text that does not parse as a date
// counts as corrupted data.
SystemTime dateFrom(const Json& value, const char* key) {
    if (!value.is_string()) mismatch(key, "a date text");
    const auto date = parseISO8601(value.get_ref<const std::string&>());
    if (!date) throw DecodingError(DecodingError::Kind::dataCorrupted, std::string(key) + " is not a date");
    return *date;
}

std::optional<SystemTime> optionalDate(const Json& object, const char* key) {
    const Json* value = optionalValue(object, key);
    if (!value) return std::nullopt;
    return dateFrom(*value, key);
}

// With no value the object is left untouched, so the key is missing rather than null.
void putOptional(Json& object, const char* key, const std::optional<std::string>& value) {
    if (value) object[key] = *value;
}

void putOptional(Json& object, const char* key, const std::optional<SystemTime>& value) {
    if (value) object[key] = formatISO8601(*value);
}

} // namespace

std::string InstallationRecord::osName() const { return PlatformFacts::osName(platform); }

bool InstallationRecord::isDue(SystemTime now) const {
    // This comes first, so without a nickname nothing is due, not even pending crashes.
    if (nickname.empty()) return false;
    if (!uploaded) return true;
    // Only the four facts in `current()` count; a changed city or platform does not make the
    // record due.
    if (*uploaded != current()) return true;
    // Tested before the age, so new crashes need not wait for the day to pass.
    if (pendingCrashes && *pendingCrashes > 0) return true;
    if (!lastSeen) return true;
    // A full day makes it due: 86399 seconds give false, 86400 give true. If the clock is behind
    // `lastSeen` the difference is negative, which also gives false.
    return now - *lastSeen >= std::chrono::seconds(86400);
}

InstallationRecord InstallationRecord::decode(const Json& object) {
    if (!object.is_object()) throw DecodingError(DecodingError::Kind::typeMismatch, "expected an object");
    InstallationRecord record;
    const std::string id = requireString(object, "installationId");
    const auto uuid = UUID::parse(id);
    if (!uuid) throw DecodingError(DecodingError::Kind::dataCorrupted, "installationId is not a UUID");
    record.installationId = *uuid;
    // `encode` omits the key by default, so an object written that way yields an empty key here
    // and the caller must fill it in.
    record.writeKey = optionalString(object, "writeKey").value_or("");
    record.createdAt = dateFrom(require(object, "createdAt"), "createdAt");
    record.installedAt = optionalDate(object, "installedAt");
    record.nickname = requireString(object, "nickname");
    record.platform = requireString(object, "platform");
    record.osVersion = requireString(object, "osVersion");
    record.appVersion = requireString(object, "appVersion");
    record.architecture = requireString(object, "architecture");
    record.city = optionalString(object, "city");
    record.region = optionalString(object, "region");
    record.country = optionalString(object, "country");
    if (const Json* uploaded = optionalValue(object, "uploaded")) {
        if (!uploaded->is_object()) mismatch("uploaded", "an object");
        record.uploaded = Uploaded{requireString(*uploaded, "nickname"), requireString(*uploaded, "osVersion"),
                                   requireString(*uploaded, "appVersion"), requireString(*uploaded, "architecture")};
    }
    record.lastSeen = optionalDate(object, "lastSeen");
    if (const Json* crashes = optionalValue(object, "pendingCrashes")) {
        // A number with a fraction, such as 2.0, is refused, not rounded.
        if (!crashes->is_number_integer()) mismatch("pendingCrashes", "an integer");
        record.pendingCrashes = crashes->get<std::int64_t>();
    }
    return record;
}

Json InstallationRecord::encode(bool withWriteKey) const {
    Json object = Json::object();
    object["installationId"] = installationId.string();
    if (withWriteKey) object["writeKey"] = writeKey;
    object["createdAt"] = formatISO8601(createdAt);
    putOptional(object, "installedAt", installedAt);
    object["nickname"] = nickname;
    object["platform"] = platform;
    object["osVersion"] = osVersion;
    object["appVersion"] = appVersion;
    object["architecture"] = architecture;
    putOptional(object, "city", city);
    putOptional(object, "region", region);
    putOptional(object, "country", country);
    if (uploaded)
        object["uploaded"] = {{"nickname", uploaded->nickname},
                              {"osVersion", uploaded->osVersion},
                              {"appVersion", uploaded->appVersion},
                              {"architecture", uploaded->architecture}};
    putOptional(object, "lastSeen", lastSeen);
    // A stored zero is written as 0 and stays distinct from absent, though `isDue` treats both the
    // same.
    if (pendingCrashes) object["pendingCrashes"] = *pendingCrashes;
    return object;
}

} // namespace tovrel
