#pragma once

#include "Platform/X11Overlay.h"

#include <QImage>
#include <vector>

namespace tovrel {

// The drawn pixels of a frame as rectangles, for a window shape when no compositor blends
// translucent windows: runs of pixels with alpha in each row, rows with the same runs merged.
std::vector<X11Overlay::IntRect> drawnRectangles(const QImage& frame);

} // namespace tovrel
