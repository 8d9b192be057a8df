#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

class QImage;
class QPainter;

namespace tovrel {

// Kept images written straight into the image a painter draws on, where Qt is slow or cannot
// draw them as they are kept, each reading and writing only where its rows hold anything:
// - a blend (source-over) pixel for pixel: Qt's blit walks every row of the image whole, and a
//   turned picture's box is clear at its corners and around its shape.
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

// The loops that write the pixels: eight at a time with the processor's vector instructions where
// it has them, or one at a time (what other processors run, kept for comparing the two).
enum class Kernel { Fastest, Portable };
// The image a painter draws on with the raster engine, when it is an unshared ARGB32
// premultiplied one, whatever its clip and transform.
QImage* imageOf(QPainter& painter);

// Where each row of an image holds anything: from its first pixel that is not clear to its last,
// found once for a kept image. Its blits skip the rest, which leaves the target as it is.
struct Ink {
    struct Row {
        int begin = 0; // the first pixel that is not clear
        int end = 0;   // one past the last; begin == end for a clear row
    };
    std::vector<Row> rows;

    // Of an ARGB32 premultiplied image; any other has ink across every row.
    static Ink of(const QImage& image, Kernel kernel = Kernel::Fastest);
};

// Blends `image` (ARGB32 premultiplied) over the target's pixels at `opacity`, its top left at
// `at`, within the target's clip: what QPainter::drawImage gives there, source-over. `ink` is the
// image's own, or none to blend every pixel.
void blend(const Target& target, QPoint at, const QImage& image, double opacity, const Ink* ink = nullptr,
           Kernel kernel = Kernel::Fastest);

// Clears `mask`'s alpha out of the target's pixels, the mask's top left at `at` (pixels of the
// target), within the target's clip: what QPainter::drawImage with CompositionMode_DestinationOut
// gives there. Only at full opacity (Qt erases at sixteen bits a channel under a lower one):
// otherwise it draws nothing and returns false.
bool erase(const Target& target, QPoint at, const QImage& mask, double opacity, const Ink* ink = nullptr,
           Kernel kernel = Kernel::Fastest);

// Blends `image` (ARGB32 premultiplied) over the target's pixels at `opacity`, each of its pixels
// over the two by two target pixels from `at` + twice its position, within the target's clip.
void blendDoubled(const Target& target, QPoint at, const QImage& image, double opacity, const Ink* ink = nullptr,
                  Kernel kernel = Kernel::Fastest);

} // namespace DirectBlit

} // namespace tovrel
