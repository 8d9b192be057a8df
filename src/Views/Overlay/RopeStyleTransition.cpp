/*
 * Cross-fades between two rope styles: begin sets the pair, advance moves the progress, and
 * appearance and layers read the blend, both weighted by the eased progress.
 */
#include "Views/Overlay/RopeStyleTransition.h"

#include "Utilities/Geometry.h"

#include <algorithm>

namespace tovrel {

double RopeStyleTransition::eased() const {
    const double e = clampFinite(progress, 0, 1, 0);
    return e * e * (3 - 2 * e);
}

void RopeStyleTransition::begin(RopeStyle next, bool immediately) {
    if (next == style) return;
    if (immediately) {
        outgoing.reset();
        style = next;
        progress = 1;
        return;
    }
    // During a running fade the style that was fading in becomes the outgoing one, and the earlier
    // outgoing style is dropped at once.
    outgoing = style;
    style = next;
    progress = 0;
}

void RopeStyleTransition::advance(double dt) {
    if (!(progress < 1)) return;
    // Four per second: a step of 0.1 seconds adds 0.4, and 0.25 seconds completes the fade.
    progress = std::min(progress + 4 * dt, 1.0);
    if (progress >= 1) outgoing.reset();
}

RopeAppearance RopeStyleTransition::appearance() const {
    if (!isRunning()) return tovrel::appearance(style);
    return RopeAppearance::interpolate(tovrel::appearance(*outgoing), tovrel::appearance(style), eased());
}

std::vector<RopeStyleLayer> RopeStyleTransition::layers() const {
    if (!isRunning()) return {{style, 1}};
    const double e = eased();
    // The incoming style is last and so in front; the two opacities add up to 1.
    return {{*outgoing, 1 - e}, {style, e}};
}

} // namespace tovrel
