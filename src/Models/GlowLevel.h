#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrel {

// How strongly a charm glows, as the renderer needs it.
struct GlowStrength {
    double opacity; // opacity of the glow, 0…1
    double radius;  // fraction of the charm's side from which the spread is derived

    // The spread handed to the glow raster.
    constexpr double spread() const { return radius / 0.35; }

    friend constexpr bool operator==(const GlowStrength&, const GlowStrength&) = default;
};

// The charm glow setting.
enum class GlowLevel : std::uint8_t { off, soft, strong };

template <> struct EnumTraits<GlowLevel> {
    static constexpr std::array<std::string_view, 3> names{"off", "soft", "strong"};
};

// The level's title on the Appearance page.
std::string_view title(GlowLevel level);

// None for `off`: nothing is drawn.
std::optional<GlowStrength> strength(GlowLevel level);

} // namespace tovrel
