/*
 * Derives a charm's hanging geometry from its picture. regions() is the source for nearly
 * everything: the instance methods fetch the regions, add the anchors or connector where needed,
 * and pass them to the static "From" functions that do the arithmetic. Regions and anchors are in
 * unit-square coordinates with y downwards, and results are scaled by 2 / larger body side.
 * Without a picture or regions, the optional results are empty, the bead list is empty, and the
 * metrics use a fixed knot inset.
 */
#include "Models/Charms/SVGCharm.h"

#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/MeasuredAnchors.h"
#include "Utilities/VectorImage.h"

#include <algorithm>
#include <cmath>

namespace tovrel {
namespace {

double largerSide(const Rect& body) {
    return std::max(body.width, body.height);
}

// The overlap of two rectangles; an empty rectangle when they do not meet.
Rect intersection(const Rect& a, const Rect& b) {
    const double left = std::max(a.minX(), b.minX()), right = std::min(a.maxX(), b.maxX());
    const double top = std::max(a.minY(), b.minY()), bottom = std::min(a.maxY(), b.maxY());
    // The negated tests also turn a NaN edge into the empty rectangle. Rectangles that merely
    // touch pass and give zero width or height.
    if (!(right >= left) || !(bottom >= top)) return Rect{};
    return Rect{left, top, right - left, bottom - top};
}

} // namespace

SVGCharm::SVGCharm(const CollectionCharmCatalog::Entry& row, std::shared_ptr<VectorImage> vector)
    : kind_(row.kind), mass_(row.mass), radiusRatio_(row.radiusRatio), palette_(row.palette),
      sound_(row.sound), beadCount_(row.beadCount), bodyRun_(row.bodyRun), cordDrawn_(row.cordDrawn),
      hangsByOwnCord_(row.hangsByOwnCord), vector_(std::move(vector)) {}

std::optional<CharmArtworkRegions> SVGCharm::regions() const {
    if (!vector_) return std::nullopt;
    const bool hooked = hookedKinds().contains(kind_);
    return vector_->regions(static_cast<int>(beadCount_), static_cast<int>(bodyRun_), cordDrawn_, hooked);
}

std::optional<CharmAnchors::Entry> SVGCharm::anchors() const {
    // A shipped entry is used whole, never mixed with a measured one.
    if (auto shipped = CharmAnchors::entry(kind_)) return shipped;
    return MeasuredAnchors::entry(*this);
}

std::optional<SVGCharm::Connector> SVGCharm::connector() const {
    const auto found = regions();
    if (!found) return std::nullopt;
    return connectorFrom(found, anchors(), mass_);
}

std::optional<SVGCharm::Connector> SVGCharm::connectorFrom(const std::optional<CharmArtworkRegions>& regions,
                                                           const std::optional<CharmAnchors::Entry>& anchors,
                                                           double mass) {
    if (!regions) return std::nullopt;
    std::optional<CharmArtworkRegions::Hook> hook;
    // A hook in the anchor entry takes precedence over the splitter's, which is read only when the
    // entry has none.
    if (anchors && anchors->hook)
        hook = anchors->hook->regionsHook();
    else
        hook = regions->hook;
    if (!hook) return std::nullopt;
    return Connector{HookConnector(*hook, regions->body, HookConnector::weight(mass)), regions->body};
}

Rect SVGCharm::drawRegion(const Rect& body) const {
    // With beads or a drawn cord above the body, the region must start exactly at the body's top,
    // or it would take in a strip of them. The bottom edge is the same either way: a body from y
    // 0.2 to 0.8 gives 0.18 to 0.82 without them and 0.2 to 0.82 with them.
    const double pad = beadCount_ == 0 && !cordDrawn_ ? 0.02 : 0;
    const Rect around{body.minX() - 0.02, body.minY() - pad, body.width + 0.04, body.height + 0.02 + pad};
    return intersection(around, Rect{0, 0, 1, 1});
}

CharmMetrics SVGCharm::metrics() const {
    const auto found = regions();
    double knot = kFallbackKnotInset;
    // A charm on its own cord is measured to the regions' top inset, others to the knot inset.
    if (found) knot = hangsByOwnCord_ ? found->topInset() : found->knotInset();
    return CharmMetrics{mass_, radiusRatio_, knot, std::nullopt};
}

std::vector<CharmBead> SVGCharm::beads() const {
    const auto found = regions();
    if (!found || found->beads.empty()) return {};
    return beadsFrom(found, connector(), mass_);
}

// Each bead's offset runs upwards from the body's top edge to the bead's centre, then adds the
// connector's rise and the gap between top and knot. With a larger side of 0.5 the scale is 4, so
// a bead centred 0.1 above the body starts at 0.4.
std::vector<CharmBead> SVGCharm::beadsFrom(const std::optional<CharmArtworkRegions>& regions,
                                           const std::optional<Connector>& connector, double mass) {
    if (!regions) return {};
    const Rect& body = regions->body;
    const double side = largerSide(body);
    // Guards the division below; a NaN side fails the test too.
    if (!(side > 0)) return {};
    const double scale = 2 / side;
    const double lift = connector ? connector->connector.rise * scale : 0;
    // Clamped so that a knot above the top never pulls the beads down.
    const double top = std::max(0.0, regions->topInset() - regions->knotInset());
    std::vector<CharmBead> beads;
    for (const Rect& b : regions->beads) {
        CharmBead bead;
        bead.size = Size{b.width * scale, b.height * scale};
        bead.offset = (body.minY() - b.midY()) * scale + lift + top;
        // Half the geometric mean of the sides stands for the radius, and mass grows with its
        // cube. A 0.4 × 0.4 bead has r 0.2, so a charm of mass 1 gives 0.048, raised to the floor
        // of 0.05.
        const double r = 0.5 * std::sqrt(bead.size.width * bead.size.height);
        bead.mass = std::max(6 * mass * r * r * r, 0.05);
        bead.topAboveKnot = top;
        beads.push_back(bead);
    }
    return beads;
}

double SVGCharm::cordInset() const {
    const auto found = regions();
    // Without regions this is the fallback knot inset, reached through metrics().
    return found ? found->cordInset() : metrics().knotInset;
}

std::optional<double> SVGCharm::ropeMeetsInset() const {
    const auto found = regions();
    if (!found) return std::nullopt;
    return ropeMeetsInsetFrom(found, anchors());
}

std::optional<double> SVGCharm::ropeMeetsDepth() const {
    const auto found = regions();
    if (!found) return std::nullopt;
    return ropeMeetsDepthFrom(found, anchors());
}

std::optional<Point> SVGCharm::ropeLeavesOffset() const {
    const auto found = regions();
    if (!found) return std::nullopt;
    return ropeLeavesOffsetFrom(found, anchors());
}

std::optional<double> SVGCharm::ropeMeetsInsetFrom(const std::optional<CharmArtworkRegions>& regions,
                                                   const std::optional<CharmAnchors::Entry>& anchors) {
    if (!regions || !anchors || !anchors->topAnchor) return std::nullopt;
    const double s = largerSide(regions->body);
    if (!(s > 0)) return std::nullopt;
    // Positive means above the body's centre: centre 0.6, anchor 0.38 and larger side 0.5 give
    // 0.88.
    return 2 * (regions->body.midY() - anchors->topAnchor->y) / s;
}

std::optional<double> SVGCharm::ropeMeetsDepthFrom(const std::optional<CharmArtworkRegions>& regions,
                                                   const std::optional<CharmAnchors::Entry>& anchors) {
    if (!regions || !anchors || !anchors->topDepth) return std::nullopt;
    const double s = largerSide(regions->body);
    if (!(s > 0)) return std::nullopt;
    return 2 * *anchors->topDepth / s;
}

std::optional<Point> SVGCharm::ropeLeavesOffsetFrom(const std::optional<CharmArtworkRegions>& regions,
                                                    const std::optional<CharmAnchors::Entry>& anchors) {
    if (!regions || !anchors || !anchors->bottomExit) return std::nullopt;
    const Rect& body = regions->body;
    const double s = largerSide(body);
    if (!(s > 0)) return std::nullopt;
    // A missing depth counts as 0, so the exit is then not raised.
    const double depth = anchors->bottomDepth.value_or(0);
    // The exit is raised into the charm by half its depth, at most 6 % of the body's larger side.
    const double lift = std::min(0.06 * s, 0.5 * depth);
    // Here positive y is below the centre, the opposite of ropeMeetsInsetFrom(). With a larger
    // side of 0.5 the lift is capped at 0.03: depth 0.04 raises the exit by 0.02, depth 0.1 by
    // 0.03.
    return Point{2 * (anchors->bottomExit->x - body.midX()) / s,
                 2 * (anchors->bottomExit->y - lift - body.midY()) / s};
}

CharmArtwork SVGCharm::artwork() const {
    if (!vector_) return CircleCharm().artwork();
    return CharmArtwork(vector_, std::nullopt);
}

CharmArtwork SVGCharm::hangingArtwork() const {
    if (!vector_) return CircleCharm().artwork();
    const auto found = regions();
    // No split means no body to crop to, so the whole picture hangs.
    if (!found) return artwork();
    return CharmArtwork(vector_, found->body, found->beads, drawRegion(found->body));
}

} // namespace tovrel
