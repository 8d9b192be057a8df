/*
 * Holds the shared frame-rate ranges, reduces a range to one rate for a given screen, and spaces
 * frames by deadlines that advance one period at a time.
 */
#include "Physics/DisplayLink.h"

#include "Utilities/Geometry.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

const FrameRateRange& FrameRateRange::normal() {
    static const FrameRateRange value{60, 120, 120};
    return value;
}

const FrameRateRange& FrameRateRange::throttled() {
    static const FrameRateRange value{10, 30, 30};
    return value;
}

const FrameRateRange& FrameRateRange::resting() {
    static const FrameRateRange value{1, 2, 2};
    return value;
}

double FramePacing::frameRate(const FrameRateRange& range, double refreshRate) {
    const double screen = refreshRate > 0 && std::isfinite(refreshRate) ? refreshRate : 60.0;
    // The range's minimum wins over the screen: 60 to 120 on a 50 Hz screen gives min(120, 50) =
    // 50, raised to 60.
    return clampFinite(std::min(range.preferred, screen), range.minimum, range.maximum, range.preferred);
}

void FramePacing::Pacer::setRate(double framesPerSecond) {
    if (framesPerSecond > 0 && std::isfinite(framesPerSecond)) period_ = 1 / framesPerSecond;
}

double FramePacing::Pacer::delayAfter(double now) {
    if (hasDeadline_) {
        // Stepping from the old deadline keeps lateness from adding up: with a 10 ms period and a
        // deadline at 100 ms, a call at 103 ms returns 7 ms.
        deadline_ += period_;
        // Fallen behind by more than a frame: start the grid again from now.
        if (deadline_ < now) deadline_ = now + period_;
    } else {
        deadline_ = now + period_;
        hasDeadline_ = true;
    }
    return std::max(0.0, deadline_ - now);
}

} // namespace tovrel
