/*
 * Turns JSON text into an analytics configuration, or into a message that says why it was refused.
 * Checks run in order, so only the first problem is reported.
 */
#include "Services/Analytics/AnalyticsConfiguration.h"

#include "Utilities/Json.h"

namespace tovrel {

namespace {

// "https://" and a host before any path, query or fragment.
bool isHttpsWithHost(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme)) return false;
    const std::string_view rest = url.substr(scheme.size());
    // Without a delimiter this is npos, and substr then takes the whole rest.
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // Drops user information, so that u:p@host:8 leaves host:8. A port alone, such as :80, is no
    // host.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    return !authority.empty() && authority.front() != ':';
}

} // namespace

std::variant<AnalyticsConfiguration, std::string> AnalyticsConfiguration::parse(std::string_view text) {
    const auto parsed = json::parseNested(text);
    if (!parsed || !parsed->is_object()) return std::string("not a JSON object");
    const Json& object = *parsed;
    // A missing key and a value that is not a string look the same to the checks below.
    const auto text_of = [&](const char* key) -> std::optional<std::string> {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto endpoint = text_of("endpoint");
    if (!endpoint || !isHttpsWithHost(*endpoint)) return std::string("\"endpoint\" is not an https address");
    const auto key = text_of("appKey");
    if (!key || key->empty()) return std::string("\"appKey\" is missing");
    return AnalyticsConfiguration{*endpoint, *key, text_of("name").value_or("")};
}

} // namespace tovrel
