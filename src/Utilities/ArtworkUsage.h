#pragma once

#include <cstdint>

namespace tovrel {

// Who a raster of a charm picture is made for. Part of every raster cache key, so that the
// rasters made for windows can be released together without touching the overlay's.
enum class ArtworkUsage : std::uint8_t {
    overlay,   // the ornament's own canvas
    interface, // charm pictures in every other view
};

} // namespace tovrel
