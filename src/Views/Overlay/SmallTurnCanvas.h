#pragma once

#include <QImage>
#include <QSize>
#include <QTransform>

namespace tovrel::SmallTurnCanvas {

// The largest made image, in pixels a side, drawn on the kept canvas.
constexpr int kSide = 64;

// Draws `image` through `transform` onto a clear image of `size` whose packed rows (four bytes a
// pixel) are `pixels`, exactly as a painter begun on that image would with the given hints and
// the source composition. Much of a small turned image's cost is a painter's and its raster
// engine's setting up: drawn on one canvas kept for such images, with a painter kept begun on it,
// and copied out, it pays them once. False, leaving `pixels` as they were, where the canvas
// cannot stand for the image: `size` over `kSide` a side; the turned image not a pixel inside
// `size` on every side (the made image's edges would cut Qt's spans where the canvas's do not,
// and the canvas would keep what fell beyond them); or the canvas in use on another thread.
bool draw(const QImage& image, QSize size, const QTransform& transform, bool smooth, bool antialiased,
          uchar* pixels);

} // namespace tovrel::SmallTurnCanvas
