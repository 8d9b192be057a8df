#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// The Customize window's pages, in the order of its section list.
enum class CustomizeSection : std::uint8_t { library, create, appearance, about };

template <> struct EnumTraits<CustomizeSection> {
    static constexpr std::array<std::string_view, 4> names{"library", "create", "appearance", "about"};
};

// The row's title in the section list.
std::string_view displayName(CustomizeSection section);

// The system symbol of the row (a freedesktop icon stands in for it when drawn).
std::string_view symbolName(CustomizeSection section);

} // namespace tovrel
