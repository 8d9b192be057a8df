#pragma once

#include "Utilities/CharmPalette.h"
#include "Utilities/Geometry.h"

#include <QImage>
#include <QPainterPath>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tovrel {

class VectorImage;

// A shape drawn over a charm's body, in the artwork's unit square.
struct CharmDetail {
    struct Fill {
        CharmInk ink;
        friend constexpr bool operator==(const Fill&, const Fill&) = default;
    };
    struct Stroke {
        CharmInk ink;
        double width; // line width before the renderer's scaling
        friend constexpr bool operator==(const Stroke&, const Stroke&) = default;
    };
    using Style = std::variant<Fill, Stroke>;

    QPainterPath path;
    Style style;
};

// What a renderer draws for one charm; all geometry in the charm's unit square. Pictures
// are shared, never copied.
struct CharmArtwork {
    QPainterPath silhouette;             // the outline; a charm without a picture is drawn from it alone
    std::vector<CharmDetail> details;    // drawn over the body in order
    std::optional<QImage> bitmap;        // a raster picture (user-made charms)
    std::shared_ptr<VectorImage> vector; // a vector picture (built-in charms), or null
    std::optional<Rect> bodyRegion;      // the body as the artwork splitter found it
    std::vector<Rect> beadRegions;       // beads painted into the picture above the body
    std::optional<Rect> drawRegion;      // the part of the picture drawn; none means all of it

    CharmArtwork(QPainterPath silhouette, std::vector<CharmDetail> details);
    explicit CharmArtwork(QImage bitmap);
    CharmArtwork(std::shared_ptr<VectorImage> vector, std::optional<Rect> body, std::vector<Rect> beads = {},
                 std::optional<Rect> drawRegion = std::nullopt);

    // The rectangle path of the whole unit square.
    static QPainterPath unitSquare();
};

} // namespace tovrel
