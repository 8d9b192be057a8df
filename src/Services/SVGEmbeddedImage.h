#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrel {

// Checks an image embedded in an SVG reference as `data:`. The renderer ignores the declared
// type and hands the decoded bytes to whichever image reader recognises them, an SVG or gzip
// reader among them; so only bytes that carry their declared raster type's signature and give
// their pixel size in its header are accepted.
namespace SVGEmbeddedImage {

// The decoded picture's width × height in pixels when `value` is
//   "data:image/<png|jpeg|jpg|gif|webp|bmp>;base64,<payload>"
// (type compared without regard to case; white space around the whole value and inside the
// payload, '=' only as trailing padding) and the decoded bytes are a picture of that type whose
// header gives a size of at least one pixel. Otherwise none.
std::optional<std::uint64_t> pixelCount(std::string_view value);

} // namespace SVGEmbeddedImage

} // namespace tovrel
