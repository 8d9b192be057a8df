#pragma once

#include "Utilities/Geometry.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct xcb_connection_t;

namespace tovrel {

// What the overlay panel needs of the X server that Qt does not expose, over Qt's own
// connection. Every call does nothing (or answers none) when the program does not run on X11.
// Geometry in device pixels.
namespace X11Overlay {

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

struct Pointer {
    Point root;                // root coordinates, device pixels
    bool buttonsDown = false;  // any mouse button held
    friend bool operator==(const Pointer&, const Pointer&) = default;
};

bool isAvailable();

// Whether a native event handed to a window is its MapNotify: the window manager has framed
// the window by then and hears of every later change to its shapes.
bool isMapNotify(std::string_view eventType, const void* message);

// The pointer and the button state, one round trip.
std::optional<Pointer> queryPointer();
// The same asked on `connection`, after whatever was sent on it before.
std::optional<Pointer> queryPointer(xcb_connection_t* connection);

// The part of the window that takes pointer input (window coordinates); empty lets every
// click through. Never `setMask`, which would clip the drawing too.
void setInputRegion(std::uint32_t window, const std::vector<IntRect>& rectangles);

// The window's visible shape; none gives it back its whole rectangle.
void setBoundingShape(std::uint32_t window, const std::optional<std::vector<IntRect>>& rectangles);

// A compositing manager owns _NET_WM_CM_S<screen>, so translucent windows blend.
bool hasCompositor();

// The window manager blurs what lies behind a window (KWin): it lists the blur region
// property among the root window's _NET_SUPPORTED. Asked once per caller; no X11, no blur.
bool supportsBlurBehind();

// The part of the window behind which the compositor blurs (window coordinates); empty removes
// the property (an empty one would blur behind the whole window).
void setBlurBehindRegion(std::uint32_t window, const std::vector<IntRect>& rectangles);

// The property's values: x, y, width and height of each non-empty rectangle.
std::vector<std::uint32_t> blurRegionValues(const std::vector<IntRect>& rectangles);

// The window manager states of the overlay, sent again once the window is mapped: kept above
// or below the others, on every workspace, out of the task bar and the pager.
void setPanelStates(std::uint32_t window, bool above, bool below);

} // namespace X11Overlay

} // namespace tovrel
