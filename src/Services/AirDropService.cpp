/*
 * Filters dropped paths and passes the usable ones to a reachable device, asking the chooser only
 * when there are several.
 */
#include "Services/AirDropService.h"

#include "Utilities/Logger.h"

#include <system_error>

namespace tovrel {

bool AirDropService::isSupported(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    return file.is_absolute() && std::filesystem::exists(file, error);
}

bool AirDropService::canShare(const SharingService& service) { return !service.reachableDevices().empty(); }

bool AirDropService::send(const std::vector<std::filesystem::path>& files, SharingService& service,
                          const DeviceChooser& choose) {
    std::vector<std::filesystem::path> kept;
    for (const auto& file : files)
        if (isSupported(file)) kept.push_back(file);
    if (kept.empty()) return false;
    const std::vector<SharingDevice> devices = service.reachableDevices();
    if (devices.empty()) {
        Logger::overlay().error("KDE Connect sharing service unavailable.");
        return false;
    }
    std::optional<SharingDevice> device = devices.front();
    if (devices.size() > 1) {
        // A missing chooser counts as a dismissal: nothing is sent, yet the result is true, so the
        // drop counts as handled.
        device = choose ? choose(devices) : std::nullopt;
        if (!device) return true;
    }
    if (service.share(*device, kept)) return true;
    Logger::overlay().error("KDE Connect cannot send these items.");
    return false;
}

} // namespace tovrel
