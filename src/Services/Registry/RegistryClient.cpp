/*
 * Converts between the installation record, the JSON sent to the registry and the reply that comes
 * back. A request copies what it needs from the record, so later changes to the record do not
 * alter it, and body() turns that copy into text. decode() rejects a reply as a whole when its
 * date is unusable but tolerates missing places, and forStatus() sorts failing statuses by whether
 * waiting may help.
 */
#include "Services/Registry/RegistryClient.h"

#include <cctype>

namespace tovrel {

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A value of another type, such as null or a number, counts as absent, so an odd city does not
// cost the whole reply.
std::optional<std::string> optionalText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// An internet date-time, also with fractional seconds, which are dropped.
std::optional<SystemTime> replyDate(std::string text) {
    // The seconds end at index 18, so a fraction starts at 19: in a time ending "10:20:30.123Z"
    // the scan stops at 23, and erasing four characters leaves "10:20:30Z". A dot with no digits
    // after it is rejected.
    if (text.size() > 20 && text[19] == '.') {
        std::size_t end = 20;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == 20) return std::nullopt;
        text.erase(19, end - 19);
    }
    return parseISO8601(text);
}

} // namespace

// 429 and 503 become busy, 403 and 302 refused.
RegistryError RegistryError::forStatus(int status) {
    return status == 429 || status >= 500 ? busy(status) : refused(status);
}

RegistryRequest::RegistryRequest(const InstallationRecord& record)
    : installationId(lowerCase(record.installationId.string())),
      writeKey(record.writeKey),
      nickname(record.nickname),
      platform(record.platform),
      osName(record.osName()),
      osVersion(record.osVersion),
      appVersion(record.appVersion),
      architecture(record.architecture),
      crashes(record.pendingCrashes.value_or(0)),
      installedAt(record.installedAt) {}

std::string RegistryRequest::body() const {
    Json object = {{"installationId", installationId}, {"writeKey", writeKey}, {"nickname", nickname},
                   {"platform", platform},             {"osName", osName},     {"osVersion", osVersion},
                   {"appVersion", appVersion},         {"architecture", architecture},
                   {"crashes", crashes},               {"event", event}};
    if (installedAt) object["installedAt"] = formatISO8601(*installedAt);
    // A name cut inside a character must not stop the submission.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<RegistryResponse> RegistryResponse::decode(std::string_view body) {
    const auto parsed = json::parseNested(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& object = *parsed;
    const auto seen = object.find("lastSeen");
    // Without a readable date there is no response at all, even if the places are present.
    if (seen == object.end() || !seen->is_string()) return std::nullopt;
    const auto lastSeen = replyDate(seen->get<std::string>());
    if (!lastSeen) return std::nullopt;
    return RegistryResponse{optionalText(object, "city"), optionalText(object, "region"),
                            optionalText(object, "country"), *lastSeen};
}

} // namespace tovrel
