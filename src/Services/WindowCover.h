#pragma once

#include "Platform/WindowList.h"
#include "Utilities/Geometry.h"

#include <cstdint>
#include <vector>

namespace tovrel {

// Whether a point of the overlay panel lies behind another window, for the desktop window mode.
namespace WindowCover {

// A window in front of the panel. Geometry in root coordinates, logical pixels.
struct Window {
    int layer = 0;    // its level, on the scale below
    Rect bounds;
    double alpha = 1; // opacity, 0…1
    bool isOwn = false;

    friend bool operator==(const Window&, const Window&) = default;
};

// Levels given to the window manager's windows: below normal for windows kept below others
// and the desktop, normal for application windows, above normal for kept-above ones, and the
// menu level for panels, docks and notifications, which never cover.
inline constexpr int kDesktopLevel = -20;
inline constexpr int kBelowLevel = -1;
inline constexpr int kNormalLevel = 0;
inline constexpr int kAboveLevel = 3;
inline constexpr int kMainMenuLevel = 24;

int level(const ScreenWindow& window);

// A window below the normal level that spans 90 % of the screen's width or height: wallpaper,
// desktop icons, a panel's backdrop.
bool isFurniture(const Window& window, Size screen);

// The decision over the windows in front of the panel, front to back; `screen` is the size of
// the screen under the point (zero when there is none).
bool hides(const std::vector<Window>& windows, Point point, Size screen);

// The windows after `own` in a bottom-to-top stacking list, front to back; empty when `own`
// is not listed. `ownProcess` marks the program's own windows.
std::vector<Window> inFrontOf(const std::vector<ScreenWindow>& stacking, std::uint32_t own, std::uint32_t ownProcess);

// The whole test: `point` in root coordinates, `own` the panel's X window, `screens` the
// screens' frames in the order of the system's list. A window id of 0 gives false.
bool isCovered(WindowList& list, Point point, std::uint32_t own, const std::vector<Rect>& screens);

} // namespace WindowCover

} // namespace tovrel
