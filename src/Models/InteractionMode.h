#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// With `reactive` the rope pushes away from a pointer that moves toward a charm.
enum class InteractionMode : std::uint8_t { normal, reactive };

template <> struct EnumTraits<InteractionMode> {
    static constexpr std::array<std::string_view, 2> names{"normal", "reactive"};
};

} // namespace tovrel
