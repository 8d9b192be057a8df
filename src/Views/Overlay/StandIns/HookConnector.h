#pragma once

// STAND-IN: the catalogue's HookConnector, with only what the connector drawing reads. It is
// replaced by the catalogue's own type when that lands; nothing here is to be extended.

#include "Utilities/Geometry.h"

#include <optional>

namespace tovrel::standin {

struct HookConnector {
    Rect ring;               // unit square of the charm's picture
    std::optional<Rect> cap; // heavy charms only
    double centreX = 0;      // the hook's centre line
    double eyeTop = 0;       // top of the hook's eye
    double rise = 0;

    double top() const { return cap ? cap->minY() : ring.minY(); }
    Point ropeEnd() const {
        if (cap) return {cap->midX(), cap->minY() + cap->height * 0.2};
        return {ring.midX(), ring.minY() + ring.height * 0.195 * 0.5};
    }
};

} // namespace tovrel::standin
