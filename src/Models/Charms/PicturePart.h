#pragma once

#include "Models/Charms/Charm.h"
#include "Utilities/Geometry.h"

#include <memory>

namespace tovrel {

class VectorImage;

// The stretch of drawn rope above one part of a picture charm, in the whole picture's unit
// square: its vertical extent, a strip 48 picture pixels wide on the figure's axis, and the
// plain band within it.
struct PictureRope {
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    double plainTop = 0;
    double plainBottom = 0;

    friend bool operator==(const PictureRope&, const PictureRope&) = default;
};

// One figure of a picture charm, hanging at its own place along the rope. It reports the
// picture charm's identity, names, colours and sound, and draws only its figure's box.
class PicturePart final : public Charm {
public:
    PicturePart(CharmRef base, std::shared_ptr<VectorImage> vector, Rect region, PictureRope ropeAbove,
                CharmMetrics partMetrics, double halfPixels, Size artworkSize);

    const CharmRef& base() const { return base_; }
    const std::shared_ptr<VectorImage>& vector() const { return vector_; }
    const Rect& region() const { return region_; } // the figure's box, unit square of the picture
    const PictureRope& ropeAbove() const { return ropeAbove_; } // the drawn rope above the figure
    double halfPixels() const { return halfPixels_; } // one charm radius of this part, picture pixels
    Size artworkSize() const { return artworkSize_; } // the picture's canvas, pixels

    CharmID id() const override { return base_->id(); }
    std::string displayName() const override { return base_->displayName(); }
    std::string symbolName() const override { return base_->symbolName(); }
    CharmMetrics metrics() const override { return partMetrics_; }
    CharmPalette palette() const override { return base_->palette(); }
    CharmSound sound() const override { return base_->sound(); }
    CharmArtwork artwork() const override;

private:
    CharmRef base_;
    std::shared_ptr<VectorImage> vector_;
    Rect region_;
    PictureRope ropeAbove_;
    CharmMetrics partMetrics_;
    double halfPixels_;
    Size artworkSize_;
};

} // namespace tovrel
