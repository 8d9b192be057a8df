#pragma once

#include "Utilities/Geometry.h"

#include <cstdint>

namespace tovrel {

// An on-screen window as the window list reports it.
struct ScreenWindow {
    std::int64_t pid = 0;      // the owning process (_NET_WM_PID); 0 when the window names none
    Rect frame;                // bounds in root coordinates, frame included, logical pixels, y down
    bool isFullscreen = false; // in the full-screen state

    friend bool operator==(const ScreenWindow&, const ScreenWindow&) = default;
};

} // namespace tovrel
