#pragma once

#include "Utilities/ArtworkUsage.h"

#include <QPaintDevice>
#include <QPainter>

namespace tovrel {

// A painter together with what the charm rasters are keyed by: the display scale (the
// device's pixel ratio), the dark appearance and who the rasters are made for.
struct DrawingContext {
    QPainter& painter;
    bool dark = false;
    ArtworkUsage usage = ArtworkUsage::interface;

    double displayScale() const {
        const QPaintDevice* device = painter.device();
        return device ? device->devicePixelRatioF() : 1.0;
    }
};

} // namespace tovrel
