#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tovrel {

// The hosted analytics service a build reports to, read from the JSON resource
// "analytics.json": {"endpoint": "https://…", "appKey": "…", "name": "…"}. A build without the
// resource reports to none.
struct AnalyticsConfiguration {
    static constexpr const char* kResourceName = "analytics.json";

    std::string endpoint; // https address that takes the batches
    std::string appKey;   // the project's key with that service
    std::string name;     // the service's name, for the privacy sheet; may be empty

    friend bool operator==(const AnalyticsConfiguration&, const AnalyticsConfiguration&) = default;

    // The configuration, or the reason the text is not one.
    static std::variant<AnalyticsConfiguration, std::string> parse(std::string_view text);
};

} // namespace tovrel
