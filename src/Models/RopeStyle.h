#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>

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

} // namespace tovrel
