#pragma once

#include "Physics/DisplayLink.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovrel {

// The overlay's frame clock: one tick per displayed frame with the time since the previous
// frame, at 60 to 120 frames a second while the rope moves and 10 to 30 while it sleeps (1 to 2
// while it also rests), plus an immediate extra tick when the rope wakes between frames. Main
// thread only.
class SimulationClock {
public:
    SimulationClock() = default;
    SimulationClock(const SimulationClock&) = delete;
    SimulationClock& operator=(const SimulationClock&) = delete;

    // Receives each frame's delta time, seconds.
    std::function<void(double deltaTime)> onTick;

    // Takes the link and starts at the normal range; a clock that already has one ignores it.
    void start(std::unique_ptr<DisplayLink> link);
    // Drops the link; the time until the next start is not counted.
    void stop();
    // Leaving the throttled range also ends a rest.
    void setThrottled(bool throttled);
    // A throttled clock slows to the resting range while the caller waits for the pointer by
    // other means; without a link or unthrottled, nothing happens.
    void setResting(bool resting);
    // Back to the normal range, and a tick now unless one is running (the simulation's onWake).
    void wake();
    // The link's callback.
    void handleTick(double timestamp);

    bool isRunning() const { return displayLink_ != nullptr; }
    bool isThrottled() const { return isThrottled_; }
    bool isResting() const { return isResting_; }
    bool isTicking() const { return isTicking_; }
    std::optional<double> lastTimestamp() const { return lastTimestamp_; }

    // The longest extra tick of a wake, seconds.
    static constexpr double maximumWakeDelta = 1.0 / 60;

private:
    void tick(double deltaTime);

    std::unique_ptr<DisplayLink> displayLink_;
    std::optional<double> lastTimestamp_;
    bool isThrottled_ = false;
    bool isResting_ = false;
    bool isTicking_ = false; // guards against a nested tick from wake()
};

} // namespace tovrel
