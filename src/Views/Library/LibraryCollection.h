/*
 * Tells apart the Library's two grids and gives each a raw name and a title.
 */
#pragma once

#include "Utilities/RawValue.h"

#include <cstdint>
#include <string_view>

namespace tovrel {

// Which grid the Library shows.
enum class LibraryCollection : std::uint8_t { charms, ropes };

template <> struct EnumTraits<LibraryCollection> {
    // In the order of the enumerators, charms first.
    static constexpr std::array<std::string_view, 2> names{"charms", "ropes"};
};

constexpr std::string_view title(LibraryCollection collection) {
    return collection == LibraryCollection::charms ? "Charms" : "Ropes";
}

} // namespace tovrel
