#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace tovrel {

// Where a chosen or dropped picture goes next: the studio's window.
class StudioHandoff {
public:
    virtual ~StudioHandoff() = default;

    // Shows the studio, empty or opening the picture; calls `received` once, when that opening
    // has ended: loaded, failed (the studio says so in its own window) or overtaken by another.
    virtual void present(const std::optional<std::filesystem::path>& picture, std::function<void()> received) = 0;
};

} // namespace tovrel
