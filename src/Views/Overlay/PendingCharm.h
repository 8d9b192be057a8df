/*
 * Defines how a charm gives its measures, colours and artwork, and a charm that shows one region
 * of a shared vector image. Charms are passed around as shared pointers to const, so a holder can
 * read one but not change it. A charm has to supply metrics, palette and artwork; the other
 * answers have defaults, some of them derived from these three.
 */
#pragma once

// Stand-in for the catalogue's charm interface and picture parts while that work is on its own
// branch: the same names and signatures, only the members the canvas reads. Replaced by the
// real types when they are merged.

#include "Models/CharmMetrics.h"
#include "Models/CharmPalette.h"
#include "Models/Charms/CharmArtwork.h"
#include "Utilities/Geometry.h"

#include <memory>
#include <optional>

namespace tovrel {

class VectorImage;

class Charm {
public:
    virtual ~Charm() = default;
    virtual CharmMetrics metrics() const = 0;
    virtual CharmPalette palette() const = 0;
    virtual bool hangsByOwnCord() const { return false; }
    // Follows metrics(), so a subclass that changes its knotInset moves this too unless it
    // overrides both.
    virtual double cordInset() const { return metrics().knotInset; }
    // An empty value here and in the next two means the charm gives no answer of its own; callers
    // must handle that, as zero would be a real one.
    virtual std::optional<double> ropeMeetsInset() const { return std::nullopt; }
    virtual std::optional<double> ropeMeetsDepth() const { return std::nullopt; }
    virtual std::optional<Point> ropeLeavesOffset() const { return std::nullopt; }
    virtual CharmArtwork artwork() const = 0;
    virtual CharmArtwork hangingArtwork() const { return artwork(); }
};

using CharmRef = std::shared_ptr<const Charm>;

struct PictureRope {
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    double plainTop = 0;
    double plainBottom = 0;

    friend bool operator==(const PictureRope&, const PictureRope&) = default;
};

// Fixed once built, as there are only const readers. Metrics come from the constructor and not
// from the base, while the inherited defaults, such as the cord inset, work from the part's own
// metrics.
class PicturePart final : public Charm {
public:
    PicturePart(CharmRef base, std::shared_ptr<VectorImage> vector, Rect region, PictureRope ropeAbove,
                CharmMetrics partMetrics, double halfPixels, Size artworkSize)
        : base_(std::move(base)), vector_(std::move(vector)), region_(region), ropeAbove_(ropeAbove),
          partMetrics_(partMetrics), halfPixels_(halfPixels), artworkSize_(artworkSize) {}

    const CharmRef& base() const { return base_; }
    const std::shared_ptr<VectorImage>& vector() const { return vector_; }
    const Rect& region() const { return region_; }
    const PictureRope& ropeAbove() const { return ropeAbove_; }
    double halfPixels() const { return halfPixels_; }
    Size artworkSize() const { return artworkSize_; }

    CharmMetrics metrics() const override { return partMetrics_; }
    // The base may be null; the part then has a default palette.
    CharmPalette palette() const override { return base_ ? base_->palette() : CharmPalette{}; }
    CharmArtwork artwork() const override { return CharmArtwork(vector_, region_, {}, region_); }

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
