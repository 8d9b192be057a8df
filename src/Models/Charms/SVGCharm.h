#pragma once

#include "Models/Charms/BuiltInCharm.h"
#include "Models/Charms/CharmAnchors.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/HookConnector.h"
#include "Utilities/CharmArtworkRegions.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tovrel {

class VectorImage;

// A built-in charm: one catalogue row and the vector picture of its artwork file, which every
// copy of the charm shares.
class SVGCharm final : public BuiltInCharm {
public:
    // A hooked charm's connector and the body it was sized from.
    struct Connector {
        HookConnector connector;
        Rect body;
        friend bool operator==(const Connector&, const Connector&) = default;
    };

    // The row's measures and split parameters (its file name is not kept); `vector` may be null.
    SVGCharm(const CollectionCharmCatalog::Entry& row, std::shared_ptr<VectorImage> vector);

    CharmKind kind() const override { return kind_; }
    double mass() const { return mass_; }
    double radiusRatio() const { return radiusRatio_; }
    std::int64_t beadCount() const { return beadCount_; }
    std::int64_t bodyRun() const { return bodyRun_; }
    bool cordDrawn() const { return cordDrawn_; }
    // The picture, or null when the artwork file was not found.
    const std::shared_ptr<VectorImage>& vector() const { return vector_; }

    // The splitter's regions of the picture (cached by the picture); none without a picture
    // or when the split finds nothing.
    std::optional<CharmArtworkRegions> regions() const;
    // The shipped anchor entry of the kind, else the measured one.
    std::optional<CharmAnchors::Entry> anchors() const;
    std::optional<Connector> connector() const;
    // The drawn part of the picture around a body: 0.02 beyond it left, right and below, and
    // above only when nothing is drawn above the body; clipped to the unit square.
    Rect drawRegion(const Rect& body) const;

    CharmMetrics metrics() const override;
    CharmPalette palette() const override { return palette_; }
    CharmSound sound() const override { return sound_; }
    std::vector<CharmBead> beads() const override;
    bool hangsByOwnCord() const override { return hangsByOwnCord_; }
    double cordInset() const override;
    std::optional<double> ropeMeetsInset() const override;
    std::optional<double> ropeMeetsDepth() const override;
    std::optional<Point> ropeLeavesOffset() const override;
    CharmArtwork artwork() const override;
    CharmArtwork hangingArtwork() const override;

    // The geometry above as pure functions of the regions and the anchor record, so it can be
    // checked without a picture. Lengths in charm radii (the body's larger side is 2).
    static std::optional<Connector> connectorFrom(const std::optional<CharmArtworkRegions>& regions,
                                                  const std::optional<CharmAnchors::Entry>& anchors,
                                                  double mass);
    static std::optional<double> ropeMeetsInsetFrom(const std::optional<CharmArtworkRegions>& regions,
                                                    const std::optional<CharmAnchors::Entry>& anchors);
    static std::optional<double> ropeMeetsDepthFrom(const std::optional<CharmArtworkRegions>& regions,
                                                    const std::optional<CharmAnchors::Entry>& anchors);
    static std::optional<Point> ropeLeavesOffsetFrom(const std::optional<CharmArtworkRegions>& regions,
                                                     const std::optional<CharmAnchors::Entry>& anchors);
    static std::vector<CharmBead> beadsFrom(const std::optional<CharmArtworkRegions>& regions,
                                            const std::optional<Connector>& connector, double mass);

    // Knot inset of a charm whose picture gives no regions.
    static constexpr double kFallbackKnotInset = 0.96;

private:
    CharmKind kind_;
    double mass_;
    double radiusRatio_;
    CharmPalette palette_;
    CharmSound sound_;
    std::int64_t beadCount_;
    std::int64_t bodyRun_;
    bool cordDrawn_;
    bool hangsByOwnCord_;
    std::shared_ptr<VectorImage> vector_;
};

} // namespace tovrel
