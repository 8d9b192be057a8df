#pragma once

#include "Physics/RopeSimulation.h"
#include "Services/SettingsStore.h"

#include <functional>

namespace tovrel {

// Keeps the rope in step with what changes outside the overlay's own events: the time of day
// (read every 60 s of overlay time) and the settings' rope length and charm size. Main thread.
class AmbientCoordinator {
public:
    static constexpr double kProfileInterval = 60; // seconds of overlay time

    // `hour`: the current local hour, 0…23.
    AmbientCoordinator(SettingsStore& settingsStore, RopeSimulation& simulation, std::function<int()> hour = localHour);

    // `elapsed`: seconds of overlay time; `canvasSize` in points.
    void update(double elapsed, Size canvasSize);

    static int localHour();

private:
    SettingsStore& settingsStore_;
    RopeSimulation& simulation_;
    std::function<int()> hour_;
    double nextProfileCheck_ = 0;
};

} // namespace tovrel
