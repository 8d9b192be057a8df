#pragma once

#include "Utilities/Geometry.h"

#include <cstdint>

namespace tovrel {

// A window's type as the window manager is told it (_NET_WM_WINDOW_TYPE, first known entry).
enum class ScreenWindowType : std::uint8_t { normal, dialog, utility, toolbar, menu, splash, dock, desktop, notification, other };

// An on-screen window as the window list reports it.
struct ScreenWindow {
    std::int64_t pid = 0;      // the owning process (_NET_WM_PID); 0 when the window names none
    Rect frame;                // bounds in root coordinates, frame included, logical pixels, y down
    bool isFullscreen = false; // in the full-screen state
    std::uint32_t id = 0;      // the X window the manager lists (the client window)
    ScreenWindowType type = ScreenWindowType::normal;
    bool isAbove = false;      // _NET_WM_STATE_ABOVE
    bool isBelow = false;      // _NET_WM_STATE_BELOW
    double alpha = 1;          // _NET_WM_WINDOW_OPACITY over 0xFFFFFFFF; 1 when unset

    friend bool operator==(const ScreenWindow&, const ScreenWindow&) = default;
};

} // namespace tovrel
