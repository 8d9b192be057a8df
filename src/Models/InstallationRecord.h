#pragma once

#include "Utilities/ISO8601.h"
#include "Utilities/Json.h"
#include "Utilities/UUID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovrel {

// What the program remembers of its own installation: its identity with the registry, its
// write key, its dates and name, the computer's facts, and what the registry last answered.
struct InstallationRecord {
    // The facts whose change makes a new submission due.
    struct Uploaded {
        std::string nickname;
        std::string osVersion;
        std::string appVersion;
        std::string architecture;
        friend bool operator==(const Uploaded&, const Uploaded&) = default;
    };

    UUID installationId{};
    std::string writeKey;                  // 43 characters of unpadded base64url; never in the file
    SystemTime createdAt{};                // when this identity was made
    std::optional<SystemTime> installedAt; // earliest sign of the program on this computer
    std::string nickname;                  // the cleaned display name; may be empty
    std::string platform;                  // as when the record was made; never refreshed
    std::string osVersion;
    std::string appVersion;
    std::string architecture;
    std::optional<std::string> city;
    std::optional<std::string> region;
    std::optional<std::string> country;
    std::optional<Uploaded> uploaded;     // absent until the first acceptance
    std::optional<SystemTime> lastSeen;   // the registry's time of its last acceptance
    std::optional<std::int64_t> pendingCrashes; // crashes not yet reported; absent means none

    friend bool operator==(const InstallationRecord&, const InstallationRecord&) = default;

    Uploaded current() const { return {nickname, osVersion, appVersion, architecture}; }
    std::string osName() const;

    // Whether the registry must be told about the installation at `now`.
    bool isDue(SystemTime now) const;

    // The file's object; throws DecodingError when it is not a record. "writeKey" is read when
    // present (into `writeKey`), otherwise `writeKey` is empty.
    static InstallationRecord decode(const Json& object);
    // Sorted keys, optional fields left out when absent; the key only when `withWriteKey`.
    Json encode(bool withWriteKey = false) const;
};

} // namespace tovrel
