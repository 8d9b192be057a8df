#pragma once

#include "Utilities/CharmArtworkRegions.h"
#include "Utilities/Geometry.h"

#include <optional>

namespace tovrel {

// The small ring through a hooked charm's eye, topped by a cap on heavy charms. All in the
// unit square of the charm's picture, y down.
struct HookConnector {
    // How heavy the charm is, which sizes the ring and decides the cap.
    enum class Weight { light, medium, heavy };

    Rect ring;               // the ring image is drawn into it
    std::optional<Rect> cap; // heavy charms with room for one
    double centreX = 0;      // the hook's centre line
    double eyeTop = 0;       // the top of the hook's eye
    double rise = 0;         // how far the connector reaches above the hook's bar, plus a margin

    friend bool operator==(const HookConnector&, const HookConnector&) = default;

    // Light below 3, medium below 3.85, heavy from 3.85; a mass that is not a number is medium.
    static Weight weight(double mass);
    static double scale(Weight weight);
    static bool hasCap(Weight weight);

    // Never fails; `body` sizes the ring through its larger side.
    HookConnector(const CharmArtworkRegions::Hook& hook, const Rect& body, Weight weight);

    // The cap's top when there is a cap, else the ring's.
    double top() const;
    // Where the rope ends on the connector.
    Point ropeEnd() const;
    // The top of the hook's bar above the eye; `body` is the one the connector was built with.
    double barTop(const Rect& body) const;
};

} // namespace tovrel
