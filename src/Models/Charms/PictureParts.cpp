/*
 * Splits the one supported picture charm into separately hung figures and works out the rope it
 * needs. expand() walks the hanging list and asks parts() for the pieces of an own-cord charm;
 * parts() takes the pixel table from layout() and turns it into fractions of a unit square, plus
 * metrics relative to the lowest figure. ropeLength() works from the settings alone, without
 * looking at the picture. The table is a constant built on first use, so no call order matters.
 */
#include "Models/Charms/PictureParts.h"

#include "Models/Charms/SVGCharm.h"

#include <algorithm>

namespace tovrel::PictureParts {
namespace {

constexpr CharmKind kPictureKind = CharmKind::spiderDuo; // kind 70
constexpr double kRopeHalfWidth = 24;                    // picture pixels either side of a figure's axis

const Layout& spiderDuoLayout() {
    static const Layout layout{Size{382, 1910},
                               {Figure{112, 358, 346, 858, 172, 0, 16, 176, 1.5},
                                Figure{2, 1426, 378, 1906, 182, 858, 1000, 1190, 1.3}}};
    return layout;
}

} // namespace

std::optional<Layout> layout(const Charm& charm) {
    if (!charm.hangsByOwnCord() || charm.id() != CharmID::builtIn(kPictureKind)) return std::nullopt;
    return spiderDuoLayout();
}

// Empty also means "hang it as it is": expand() keeps the original charm when the layout, the SVG
// charm or its picture is lacking.
std::vector<PicturePart> parts(const CharmRef& charm) {
    if (!charm) return {};
    const auto found = layout(*charm);
    if (!found || found->figures.empty()) return {};
    const auto* svg = dynamic_cast<const SVGCharm*>(charm.get());
    if (!svg || !svg->vector()) return {};

    const double w = found->canvas.width, h = found->canvas.height;
    // The picture sits centred in a square of side s, as in its unit square.
    const double s = std::max(w, h);
    // Only the shorter side gets a margin: for 382 × 1910, s is 1910, offX is 764 and offY is 0.
    const double offX = (s - w) / 2, offY = (s - h) / 2;
    const Figure& lowest = found->figures.back();
    const double c = (lowest.top + lowest.bottom) / 2; // the lowest figure's centre height

    std::vector<PicturePart> result;
    for (const Figure& f : found->figures) {
        // The wider side of the axis counts for both, so the axis is the region's centre line. The
        // top figure reaches 60 left and 174 right of x 172, giving a half width of 174.
        const double halfW = std::max(f.axis - f.left, f.right - f.axis);
        const double halfH = (f.bottom - f.top) / 2;
        const double r = std::max(halfW, halfH);
        const double cy = (f.top + f.bottom) / 2;
        const Rect region{(f.axis - halfW + offX) / s, (f.top + offY) / s, 2 * halfW / s,
                          (f.bottom - f.top) / s};
        const PictureRope rope{(f.ropeTop + offY) / s,
                               region.minY(),
                               (f.axis - kRopeHalfWidth + offX) / s,
                               (f.axis + kRopeHalfWidth + offX) / s,
                               (f.plainTop + offY) / s,
                               (f.plainBottom + offY) / s};
        // Radius and centre height are fractions of c, here 1666: the top figure gets 250 / 1666 ≈
        // 0.15 and 608 / 1666 ≈ 0.365, the lowest exactly 1 for its height.
        const CharmMetrics metrics{f.mass, r / c, halfH / r, cy / c};
        result.emplace_back(charm, svg->vector(), region, rope, metrics, r, Size{w, h});
    }
    return result;
}

std::pair<std::vector<CharmRef>, std::vector<double>> expand(const std::vector<CharmRef>& charms,
                                                             const std::vector<double>& sizes) {
    std::pair<std::vector<CharmRef>, std::vector<double>> out;
    for (std::size_t i = 0; i < charms.size(); ++i) {
        const double size = i < sizes.size() ? sizes[i] : 1;
        // Ordinary charms cost one query: only an own-cord charm can have parts.
        auto pieces =
            charms[i] && charms[i]->hangsByOwnCord() ? parts(charms[i]) : std::vector<PicturePart>{};
        // A null charm also lands here and keeps its place in the list.
        if (pieces.empty()) {
            out.first.push_back(charms[i]);
            out.second.push_back(size);
            continue;
        }
        for (PicturePart& piece : pieces) {
            out.first.push_back(std::make_shared<const PicturePart>(std::move(piece)));
            out.second.push_back(1);
        }
    }
    return out;
}

std::optional<double> ropeLength(const OverlaySettings& settings) {
    // The first matching place decides; charm size 1 and place size 2 give 1.5.
    for (const RopeCharm& place : settings.stack.places()) {
        if (place.charm() != CharmID::builtIn(kPictureKind)) continue;
        const double v = 0.75 * settings.charmSize * place.size();
        return clampFinite(v, 0.25, 2.6, 0.25);
    }
    return std::nullopt;
}

} // namespace tovrel::PictureParts
