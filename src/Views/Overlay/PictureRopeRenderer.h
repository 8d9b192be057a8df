#pragma once

#include "Models/Charms/PicturePart.h"
#include "Views/Overlay/PictureRopeGeometry.h"

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace tovrel {

// Lays the rope drawn in a picture charm along the simulated cord, slice by slice. Main thread only.
namespace PictureRopeRenderer {

using Path = PictureRopeGeometry::Path;

struct Band {
    QImage image;      // the slice at twice the picture's density
    double top = 0;    // from the band's top, picture pixels
    double height = 0; // 6, or less for the last slice
    double width = 0;  // the rope band's width
    double centre = 0; // x of the drawn rope's centre in the slice
};

struct Strip {
    std::vector<Band> bands; // top down
    double length = 0;       // the rope band's height, picture pixels
    double plainLower = 0;   // the plain rope that may repeat, [lower, upper) from the band's top
    double plainUpper = 0;
};

// The part's rope strip, cut and fitted once per picture and rope band; failures are not kept.
const Strip* strip(const PicturePart& part);

// Draws the strip so that its bottom meets the path's end; `scale` is points per picture pixel.
// `above` is the figure the path starts from, when it starts from one.
void draw(const PicturePart& part, const Path& path, double scale, double opacity, QPainter& painter,
          const PicturePart* above = nullptr);

} // namespace PictureRopeRenderer

} // namespace tovrel
