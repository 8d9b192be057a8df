#pragma once

#include "Utilities/CharmColor.h"
#include "Utilities/RawValue.h"

#include <cstdint>

namespace tovrel {

// Where a drawn detail takes its colour: a palette slot, or the fixed highlight `glint`.
enum class CharmInk : std::uint8_t { primary, secondary, deep, light, glint };

template <> struct EnumTraits<CharmInk> {
    static constexpr std::array<std::string_view, 5> names{"primary", "secondary", "deep", "light", "glint"};
};

// The four colours every charm carries.
struct CharmPalette {
    CharmColor primary;   // the main colour
    CharmColor secondary; // a darker companion
    CharmColor deep;      // the darkest shade
    CharmColor light;     // a light shade

    friend constexpr bool operator==(const CharmPalette&, const CharmPalette&) = default;

    // The slot's colour; `glint` is white at alpha 0.85 whatever the palette.
    CharmColor color(CharmInk ink) const;

    // A whole palette from one colour: itself, ×0.72, ×0.45 and 55 % of the way to opaque white.
    static CharmPalette derived(const CharmColor& base);
    // Each colour blended with CharmColor::interpolate at the same progress.
    static CharmPalette interpolate(const CharmPalette& from, const CharmPalette& to, double progress);

    Json toJson() const;
    // Throws DecodingError unless all four colours are present and complete.
    static CharmPalette fromJson(const Json& json);
};

} // namespace tovrel
