/*
 * Labels the motion setting, resolves it to full or reduced, and supplies that result's physics
 * factors.
 */
#include "Models/RopeMotion.h"

namespace tovrel {

std::string_view title(MotionPreference preference) {
    switch (preference) {
    case MotionPreference::followSystem: return "Follow system";
    case MotionPreference::reduced: return "Reduced";
    case MotionPreference::full: return "Full";
    }
    return "Follow system";
}

const RopeMotionPhysics& physics(RopeMotion motion) {
    // Full is neutral. Reduced multiplies the loss by 4, so a rope keeping 0.999 per step keeps
    // 0.996.
    static constexpr RopeMotionPhysics full{1.0, 1.0, false};
    static constexpr RopeMotionPhysics reduced{0.55, 4.0, true};
    return motion == RopeMotion::reduced ? reduced : full;
}

// An explicit full preference wins over the system flag.
RopeMotion resolve(MotionPreference preference, bool systemReducesMotion) {
    if (preference == MotionPreference::reduced) return RopeMotion::reduced;
    if (preference == MotionPreference::followSystem && systemReducesMotion) return RopeMotion::reduced;
    return RopeMotion::full;
}

} // namespace tovrel
