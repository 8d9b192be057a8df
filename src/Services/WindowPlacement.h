#pragma once

#include "Utilities/Geometry.h"

namespace tovrel::WindowPlacement {

// Where a window of `size` opens in `area` (a screen's available area, y down): centred, but
// never left of the area's left edge nor above its top edge, so a window larger than the area
// keeps its title bar reachable. Whole points, halves away from zero.
Point origin(Size size, const Rect& area);

// A window still stands where it was placed, within what a window manager's frame adjustment
// moves it by (one or two pixels of rounding), or moved down and right by exactly its frame's
// left and top edges (a window manager that put the client where the frame was asked to go).
bool isStillAt(Point current, Point placed, Size frameOffset = {0, 0});

} // namespace tovrel::WindowPlacement
