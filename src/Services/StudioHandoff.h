#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace tovrel {

// Where a chosen or dropped picture goes next: the studio's window. Until the studio exists,
// the program logs the hand-off (LoggingStudioHandoff).
class StudioHandoff {
public:
    virtual ~StudioHandoff() = default;

    // Shows the studio, empty or opening the picture; calls `received` once the studio has it
    // (or has failed to read it and says so in its own window).
    virtual void present(const std::optional<std::filesystem::path>& picture, std::function<void()> received) = 0;
};

// Logs each hand-off and reports it received at once.
class LoggingStudioHandoff final : public StudioHandoff {
public:
    void present(const std::optional<std::filesystem::path>& picture, std::function<void()> received) override;
};

} // namespace tovrel
