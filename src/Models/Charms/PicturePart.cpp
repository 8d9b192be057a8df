/*
 * Holds one figure's box and measurements beside a shared picture, and builds the artwork anew on
 * each call, passing the figure's box as both rectangles instead of the whole picture.
 */
#include "Models/Charms/PicturePart.h"

#include "Utilities/VectorImage.h"

namespace tovrel {

PicturePart::PicturePart(CharmRef base, std::shared_ptr<VectorImage> vector, Rect region,
                         PictureRope ropeAbove, CharmMetrics partMetrics, double halfPixels, Size artworkSize)
    : base_(std::move(base)), vector_(std::move(vector)), region_(region), ropeAbove_(ropeAbove),
      partMetrics_(partMetrics), halfPixels_(halfPixels), artworkSize_(artworkSize) {}

CharmArtwork PicturePart::artwork() const {
    return CharmArtwork(vector_, region_, {}, region_);
}

} // namespace tovrel
