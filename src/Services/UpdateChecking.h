#pragma once

#include <chrono>
#include <optional>

namespace tovrel {

// What the Customize window asks of the update manager.
class UpdateChecking {
public:
    virtual ~UpdateChecking() = default;
    // When the updater last looked for an update; none before its first look.
    virtual std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const = 0;
    // Looks for an update now, at the user's request.
    virtual void checkForUpdates() = 0;
};

} // namespace tovrel
