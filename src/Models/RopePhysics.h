#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// The rope's link model: rigid links or stretchy ones.
enum class RopePhysics : std::uint8_t { standard, elastic };

template <> struct EnumTraits<RopePhysics> {
    static constexpr std::array<std::string_view, 2> names{"standard", "elastic"};
};

std::string_view title(RopePhysics physics);

namespace ElasticTable {
// Extra canvas height in points for the elastic model: ropeLength × 0.69 × lengthFraction × 420,
// 420 being the overlay's canvas unit and 0.69 the rope's share of it.
double canvasAllowance(double lengthFraction, double ropeLength);
} // namespace ElasticTable

} // namespace tovrel
