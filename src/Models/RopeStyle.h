#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// The nine rope styles, in the order of the Library's rope list and the appearance tables.
enum class RopeStyle : std::uint8_t {
    thread,
    leather,
    goldChain,
    silverChain,
    neon,
    spiderThread,
    midnightCord,
    templeThread,
    silverCord,
};

template <> struct EnumTraits<RopeStyle> {
    static constexpr std::array<std::string_view, 9> names{
        "thread", "leather", "goldChain", "silverChain", "neon",
        "spiderThread", "midnightCord", "templeThread", "silverCord"};
};

// A style's physics before time-of-day and motion tuning.
struct RopePhysicsProfile {
    double gravityScale;      // multiplies the standard gravity
    double damping;           // fraction of velocity kept per fixed step
    double maxStretchRatio;   // longest link over its rest length (standard links)
    int constraintIterations; // solver iterations per fixed step
    int stretchPasses;        // stretch-clamp passes per fixed step
    double massScale;         // multiplies every charm's mass

    friend bool operator==(const RopePhysicsProfile&, const RopePhysicsProfile&) = default;
};

std::string_view displayName(RopeStyle style);
std::string_view summary(RopeStyle style);
// Chains are drawn as links instead of a cord.
bool isChain(RopeStyle style);
const RopePhysicsProfile& physics(RopeStyle style);

} // namespace tovrel
