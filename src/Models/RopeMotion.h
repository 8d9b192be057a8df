#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// The motion setting.
enum class MotionPreference : std::uint8_t { followSystem, reduced, full };

template <> struct EnumTraits<MotionPreference> {
    static constexpr std::array<std::string_view, 3> names{"followSystem", "reduced", "full"};
};

std::string_view title(MotionPreference preference);

struct RopeMotionPhysics {
    double throwScale;  // becomes the configuration's throw scale
    double dampingLoss; // multiplies the velocity lost per step
    bool startsAtRest;  // start and reset hanging straight down

    friend bool operator==(const RopeMotionPhysics&, const RopeMotionPhysics&) = default;
};

// The motion setting resolved against the system's reduced-motion flag.
enum class RopeMotion : std::uint8_t { full, reduced };

const RopeMotionPhysics& physics(RopeMotion motion);

// `reduced` for a reduced preference, or for following a system that reduces motion.
RopeMotion resolve(MotionPreference preference, bool systemReducesMotion);

} // namespace tovrel
