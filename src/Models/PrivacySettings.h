#pragma once

#include "Utilities/Json.h"
#include "Utilities/UUID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovrel {

// Analytics consent and identity state, and the last day counted as active.
struct PrivacySettings {
    bool analyticsEnabled = true;
    std::optional<UUID> anonymousID{}; // from an earlier scheme; handed to the installation record
    std::optional<std::string> identifiedName{};
    std::optional<std::int64_t> identifiedMajorVersion{};
    bool firstIdentifyPending = false;
    std::optional<std::string> lastActiveDay{}; // the daily-active rule's day text

    // Throws DecodingError when `analyticsEnabled` is malformed.
    static PrivacySettings decode(const Json& object);
    Json encode() const;

    friend bool operator==(const PrivacySettings&, const PrivacySettings&) = default;
};

} // namespace tovrel
