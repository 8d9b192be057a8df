#pragma once

#include <QImage>
#include <QRect>

namespace tovrel {

// The fully opaque heart of an erase mask: where the mask clears whatever lies beneath it, so
// what is drawn there before the erase need not be drawn at all.
namespace OpaqueCore {

// The rectangle of pixels of alpha 255 through the image's middle column (where a hanging charm's
// cord runs) that covers most of a cord `wide` pixels across: the most rows × min(width, wide),
// or the largest area for `wide` ≤ 0. Empty when there is none.
QRect of(const QImage& image, int wide);
// The same, found once for each image and width and kept while the image is among the last used.
QRect kept(const QImage& image, int wide);

} // namespace OpaqueCore

} // namespace tovrel
