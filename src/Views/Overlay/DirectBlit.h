#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

class QImage;
class QPainter;

namespace tovrel {

// Kept images written straight into the image a painter draws on, where Qt is slow or cannot
// draw them as they are kept:
// - the erase of a mask (destination-out): Qt runs it through its general span path, pixel by
//   pixel under the whole clip, where the erase behind a charm finds the cord's buffer clear at
//   most pixels, and a clear pixel stays clear. Qt's own arithmetic: Qt's pixels to the last bit.
// - an image kept at half the device's density, blended over (source-over) with each of its
//   pixels covering two by two device pixels: for a blur the same picture, with a quarter of the
//   bytes to read and of the pixels to make. Qt's scaled draw for it runs a pixel at a time.
namespace DirectBlit {

// Where a painter's draws land: its image and, in the image's pixels, the rectangle its clip
// keeps. None unless the painter draws with the raster engine onto an unshared ARGB32
// premultiplied image under a uniform device scale, with no clip or one that is a rectangle of
// whole pixels.
struct Target {
    QImage* image = nullptr;
    QRect clip;
};
std::optional<Target> targetOf(QPainter& painter);
// The image a painter draws on with the raster engine, when it is an unshared ARGB32
// premultiplied one, whatever its clip and transform.
QImage* imageOf(QPainter& painter);

// Clears `mask`'s alpha out of the target's pixels, the mask's top left at `at` (pixels of the
// target), within the target's clip: what QPainter::drawImage with CompositionMode_DestinationOut
// gives there. Only at full opacity (Qt erases at sixteen bits a channel under a lower one):
// otherwise it draws nothing and returns false.
bool erase(const Target& target, QPoint at, const QImage& mask, double opacity);

// Blends `image` (ARGB32 premultiplied) over the target's pixels at `opacity`, each of its pixels
// over the two by two target pixels from `at` + twice its position, within the target's clip.
void blendDoubled(const Target& target, QPoint at, const QImage& image, double opacity);

} // namespace DirectBlit

} // namespace tovrel
