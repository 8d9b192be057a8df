#pragma once

#include "Platform/SharingService.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tovrel {

// Hands dropped files to the user's other devices through the sharing service. Main thread only.
namespace AirDropService {

// Picks one of several devices (a small menu at the drop point); none when dismissed.
using DeviceChooser = std::function<std::optional<SharingDevice>(const std::vector<SharingDevice>&)>;

// A local file or folder that exists.
bool isSupported(const std::filesystem::path& file);

// Whether a paired device could be reached at the service's last answer. Without one (or before
// the answer), a drop is handled as with sharing off (a picture opens in the studio), so it never
// silently does nothing.
bool canShare(const SharingService& service);

// Sends the supported files: to the one reachable device, or to the one the chooser picks among
// several. True once the files were handed over, or the user dismissed the chooser; false when
// there was no supported file (silently), no reachable device, or the service refused (logged).
bool send(const std::vector<std::filesystem::path>& files, SharingService& service, const DeviceChooser& choose);

} // namespace AirDropService

} // namespace tovrel
