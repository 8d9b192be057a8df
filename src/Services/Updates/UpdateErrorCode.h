#pragma once

#include "Services/Analytics/AnalyticsEvent.h"

#include <optional>
#include <string>

namespace tovrel {

// The engine's error codes by stage: 1xxx finding the update (1001: none found, not a failure),
// 2xxx fetching and verifying it, anything else installing it.
namespace UpdateErrorCode {
inline constexpr int noUpdateFound = 1001;

inline constexpr int feedUnreachable = 1002;
inline constexpr int feedUnreadable = 1003;
inline constexpr int feedTooLarge = 1004;

inline constexpr int downloadFailed = 2001;
inline constexpr int lengthMismatch = 2002;
inline constexpr int signatureInvalid = 2003;
inline constexpr int cacheUnwritable = 2004;

inline constexpr int archiveRefused = 3001;
inline constexpr int swapFailed = 3002;
inline constexpr int relaunchFailed = 3003;
inline constexpr int notUpdatable = 3004;

// The stage an abort counts against; none for "no update found", which is ignored.
std::optional<AnalyticsEvent::UpdateStage> stage(long long code);
} // namespace UpdateErrorCode

// An engine error: its domain and code, as logged ("domain:code").
struct UpdateError {
    std::string domain = "com.tovrel.update";
    long long code = 0;
    std::string description;

    static UpdateError of(long long code, std::string description = {}) {
        UpdateError error;
        error.code = code;
        error.description = std::move(description);
        return error;
    }
    std::string describe() const { return domain + ":" + std::to_string(code); }
};

} // namespace tovrel
