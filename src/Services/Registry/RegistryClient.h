#pragma once

#include "Models/InstallationRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tovrel {

// How a submission failed, as registry sync acts on it.
struct RegistryError {
    enum class Kind {
        busy,        // 429, 5xx, or a success whose body could not be read
        refused,     // any other status outside 200-299
        unreachable, // no HTTP answer
    };
    Kind kind = Kind::unreachable;
    int status = 0; // the HTTP status; 0 for `unreachable`

    static RegistryError busy(int status) { return {Kind::busy, status}; }
    static RegistryError refused(int status) { return {Kind::refused, status}; }
    static RegistryError unreachable() { return {Kind::unreachable, 0}; }
    // The failure an HTTP status outside 200-299 stands for.
    static RegistryError forStatus(int status);

    friend bool operator==(const RegistryError&, const RegistryError&) = default;
};

// The body of one submission.
struct RegistryRequest {
    std::string installationId; // lower-case UUID text
    std::string writeKey;
    std::string nickname;
    std::string platform;
    std::string osName;
    std::string osVersion;
    std::string appVersion;
    std::string architecture;
    std::int64_t crashes = 0;
    std::string event = "sync";
    std::optional<SystemTime> installedAt;

    explicit RegistryRequest(const InstallationRecord& record);
    friend bool operator==(const RegistryRequest&, const RegistryRequest&) = default;

    // Compact JSON; "installedAt" left out when absent.
    std::string body() const;
};

// The reply to an accepted submission.
struct RegistryResponse {
    std::optional<std::string> city;
    std::optional<std::string> region;
    std::optional<std::string> country;
    SystemTime lastSeen{};

    friend bool operator==(const RegistryResponse&, const RegistryResponse&) = default;

    // A JSON object with a readable "lastSeen" (fractional seconds are dropped); none otherwise.
    static std::optional<RegistryResponse> decode(std::string_view body);
};

using RegistryOutcome = std::variant<RegistryResponse, RegistryError>;

// Sends the installation record to the registry. The answer arrives later on the main thread,
// never from inside `submit`, and never after the client is destroyed.
class RegistryClient {
public:
    virtual ~RegistryClient() = default;
    virtual void submit(const RegistryRequest& request, std::function<void(RegistryOutcome)> done) = 0;
};

} // namespace tovrel
