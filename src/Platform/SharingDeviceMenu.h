#pragma once

#include "Platform/SharingService.h"

#include <QPoint>
#include <optional>
#include <vector>

namespace tovrel {

// A small menu of the devices at a point on the screen (logical pixels); the chosen device, or
// none when the menu is dismissed. Device names are shown as plain text.
std::optional<SharingDevice> chooseSharingDevice(const std::vector<SharingDevice>& devices, QPoint globalPosition);

} // namespace tovrel
