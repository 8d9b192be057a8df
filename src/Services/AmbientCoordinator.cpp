/*
 * Feeds the simulation from the clock and the settings: the time profile at intervals, the rope
 * and charm sizes on every update with a usable canvas.
 */
#include "Services/AmbientCoordinator.h"

#include "Models/Charms/PictureParts.h"
#include "Models/RopeTimeProfile.h"

#include <ctime>

namespace tovrel {

AmbientCoordinator::AmbientCoordinator(SettingsStore& settingsStore, RopeSimulation& simulation,
                                       std::function<int()> hour)
    : settingsStore_(settingsStore), simulation_(simulation), hour_(std::move(hour)) {}

int AmbientCoordinator::localHour() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour;
}

void AmbientCoordinator::update(double elapsed, Size canvasSize) {
    if (elapsed >= nextProfileCheck_) {
        // Counted from this call, not from a fixed grid: a check at 61.5 sets the next at 121.5.
        // The initial 0 makes the first update check at once.
        nextProfileCheck_ = elapsed + kProfileInterval;
        simulation_.setTimeProfile(RopeTimeProfiles::forHour(hour_()));
    }
    // Written this way round so that a NaN height is refused too.
    if (!(canvasSize.height > 0)) return;
    const OverlaySettings& settings = settingsStore_.settings().overlay;
    const std::optional<double> picture = PictureParts::ropeLength(settings);
    const std::optional<double> canvas = picture ? std::optional(*picture * 1.3) : std::nullopt;
    simulation_.setRopeLength(picture.value_or(settings.ropeLength), canvas, canvasSize);
    simulation_.setCharmSize(settings.charmSize, canvasSize);
}

} // namespace tovrel
