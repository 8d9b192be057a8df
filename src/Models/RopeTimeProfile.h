#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <ctime>

namespace tovrel {

// The time-of-day profile of the rope's motion.
enum class RopeTimeProfile : std::uint8_t { morning, afternoon, night };

template <> struct EnumTraits<RopeTimeProfile> {
    static constexpr std::array<std::string_view, 3> names{"morning", "afternoon", "night"};
};

struct RopeTimePhysics {
    double dampingLoss;    // multiplies the velocity lost per step
    double angleScale;     // multiplies the initial angle
    double restSpeedScale; // multiplies the rest speed

    friend bool operator==(const RopeTimePhysics&, const RopeTimePhysics&) = default;
};

const RopeTimePhysics& physics(RopeTimeProfile profile);

namespace RopeTimeProfiles {
// 5–11 morning, 12–17 afternoon, any other integer night.
RopeTimeProfile forHour(int hour);
// The profile of the local hour of `date` (the system calendar and time zone).
RopeTimeProfile forDate(std::time_t date);
} // namespace RopeTimeProfiles

} // namespace tovrel
