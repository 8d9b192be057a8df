/*
 * Brings the studio choices into range on a copy, the removal by its own rule and each number
 * against its bounds: a size ratio of 0.5 becomes 0.16.
 */
#include "Models/StudioAdjustments.h"

#include <cmath>

namespace tovrel {

namespace {

// Unlike std::clamp, NaN does not pass through.
double clampedValue(double value, double lowest, double highest, double fallback) {
    // Tested first, since NaN fails both comparisons below and would be returned unchanged.
    if (std::isnan(value)) return fallback;
    if (value < lowest) return lowest;
    if (value > highest) return highest;
    return value;
}

} // namespace

StudioAdjustments StudioAdjustments::clamped() const {
    StudioAdjustments result = *this;
    result.removal = removal.clamped();
    result.sizeRatio = clampedValue(sizeRatio, kMinimumSizeRatio, kMaximumSizeRatio, kDefaultSizeRatio);
    result.weightScale = clampedValue(weightScale, kMinimumWeightScale, kMaximumWeightScale, kDefaultWeightScale);
    result.fill = clampedValue(fill, kMinimumFill, kMaximumFill, kDefaultFill);
    return result;
}

} // namespace tovrel
