#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// Where along the top of the screen the rope hangs: at the left edge, centred or at the right edge.
enum class OverlayAnchor : std::uint8_t { topLeading, topCenter, topTrailing };

template <> struct EnumTraits<OverlayAnchor> {
    static constexpr std::array<std::string_view, 3> names{"topLeading", "topCenter", "topTrailing"};
};

} // namespace tovrel
