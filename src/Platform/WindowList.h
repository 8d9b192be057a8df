#pragma once

#include "Utilities/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tovrel {

// A window's type as the window manager is told it (_NET_WM_WINDOW_TYPE, first known entry).
enum class ScreenWindowType : std::uint8_t { normal, dialog, utility, toolbar, menu, splash, dock, desktop, notification, other };

// One window on screen, as the window manager lists it.
struct ScreenWindow {
    std::uint32_t id = 0;                // the X window the manager lists (the client window)
    std::optional<std::uint32_t> owner;  // _NET_WM_PID, when the client set it
    Rect frame;                          // with its decorations, root coordinates, device pixels
    ScreenWindowType type = ScreenWindowType::normal;
    bool isAbove = false;                // _NET_WM_STATE_ABOVE
    bool isBelow = false;                // _NET_WM_STATE_BELOW
    bool isFullscreen = false;           // _NET_WM_STATE_FULLSCREEN
    double alpha = 1;                    // _NET_WM_WINDOW_OPACITY over 0xFFFFFFFF; 1 when unset

    friend bool operator==(const ScreenWindow&, const ScreenWindow&) = default;
};

// The on-screen windows: mapped, not hidden (minimised), on the current workspace or on all of
// them, bottom to top in the manager's stacking order. Main thread only.
class WindowList {
public:
    virtual ~WindowList() = default;
    // Empty when the window manager keeps no list or the display cannot be read.
    virtual std::vector<ScreenWindow> windows() = 0;
};

// A list that never changes: for tests and for desktops without a window list.
class FixedWindowList final : public WindowList {
public:
    explicit FixedWindowList(std::vector<ScreenWindow> windows = {}) : windows_(std::move(windows)) {}
    std::vector<ScreenWindow> windows() override { return windows_; }
    void set(std::vector<ScreenWindow> windows) { windows_ = std::move(windows); }

private:
    std::vector<ScreenWindow> windows_;
};

} // namespace tovrel
