/*
 * Builds the drawing data of a charm in one of three forms: an outline with details, a raster
 * image, or a vector picture with its regions. Both picture forms take the full unit square as
 * silhouette, so the outline is never empty there.
 */
#include "Models/Charms/CharmArtwork.h"

namespace tovrel {

QPainterPath CharmArtwork::unitSquare() {
    QPainterPath path;
    path.addRect(0, 0, 1, 1);
    return path;
}

CharmArtwork::CharmArtwork(QPainterPath outline, std::vector<CharmDetail> shapes)
    : silhouette(std::move(outline)), details(std::move(shapes)) {}

CharmArtwork::CharmArtwork(QImage image) : silhouette(unitSquare()), bitmap(std::move(image)) {}

CharmArtwork::CharmArtwork(std::shared_ptr<VectorImage> picture, std::optional<Rect> body,
                           std::vector<Rect> beads, std::optional<Rect> region)
    : silhouette(unitSquare()), vector(std::move(picture)), bodyRegion(body), beadRegions(std::move(beads)),
      drawRegion(region) {}

} // namespace tovrel
