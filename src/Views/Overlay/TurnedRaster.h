#pragma once

#include "Views/Overlay/DirectBlit.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <QtGlobal>
#include <array>
#include <cstdint>

// A turned and scaled image resampled by our own loops to the same pixels as Qt's smooth, aliased
// draw of it with CompositionMode_Source onto a clear image, for the turns, scales and sources
// where that is known to hold. Qt's draw spends most of a make walking its sample positions one
// pixel at a time; these loops take eight at once, and write every pixel of the made image, so
// it needs no clearing first.
namespace tovrel::TurnedRaster {

// Whether `resample` gives Qt's pixels for all of `source` drawn through `transform`, for a source
// whose outermost rows and columns are clear (which the caller knows from its ink): an ARGB32
// premultiplied source, under a turn that is not a whole number of quarter turns, nor where a step
// along a made row moves about 1/8 of a source pixel across (where Qt changes its sampling),
// unmirrored, unsheared, at scales of 0.37 to 2.2 along each axis.
bool matchesQt(const QImage& source, const QTransform& transform);

// Where a source's ink lies, as its samples see it: for each of `kSides` directions round the
// circle, the furthest any pixel that is not clear lies along it (its centre, in the source's
// pixels; minus infinity for a clear source, infinity for one not ARGB32 premultiplied). A sample
// further out than that, by more than a pixel, weighs only clear pixels.
struct InkHull {
    static constexpr int kSides = 16;
    std::array<double, kSides> reach{};
    static InkHull of(const QImage& source);
};

// Writes each of the `width` × `height` pixels at `into` (rows `rowBytes` apart): the bilinear
// sample of `source` at the pixel's centre mapped back through `transform`, as Qt rounds it,
// for the pixels Qt's draw of the whole source covers, and clear for the others. Only where
// `matchesQt` holds. With `ink`, also where each made row holds anything, as `Ink::of` finds it
// in the made image: looked for only within the covered pixels, which lie close round the ink.
// With `hull`, the source's (`InkHull::of`), only the pixels whose samples can reach its ink are
// worked out, and the others written clear, as Qt's samples of clear pixels are.
void resample(const QImage& source, const QTransform& transform, std::uint32_t* into, int width, int height,
              qsizetype rowBytes, DirectBlit::Kernel kernel = DirectBlit::Kernel::Fastest,
              DirectBlit::Ink* ink = nullptr, const InkHull* hull = nullptr);
// The alphas alone of what `resample` makes, a byte for each pixel: for a mask.
void resampleAlphas(const QImage& source, const QTransform& transform, uchar* into, int width, int height,
                    qsizetype rowBytes, DirectBlit::Kernel kernel = DirectBlit::Kernel::Fastest,
                    DirectBlit::Ink* ink = nullptr, const InkHull* hull = nullptr);
// The same of the pixels within `window` alone of a made image of `bounds`, the window's top left
// at `into`: each pixel as the whole image's. `ink` is the window's, in its own pixels.
void resampleAlphas(const QImage& source, const QTransform& transform, uchar* into, QRect window,
                    QSize bounds, qsizetype rowBytes, DirectBlit::Kernel kernel = DirectBlit::Kernel::Fastest,
                    DirectBlit::Ink* ink = nullptr, const InkHull* hull = nullptr);

} // namespace tovrel::TurnedRaster
