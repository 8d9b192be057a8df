#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// The sound a charm makes; user-made charms use `soft`.
enum class CharmSound : std::uint8_t { bell, wood, glass, metal, soft };

template <> struct EnumTraits<CharmSound> {
    static constexpr std::array<std::string_view, 5> names{"bell", "wood", "glass", "metal", "soft"};
};

} // namespace tovrel
