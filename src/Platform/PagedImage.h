#pragma once

#include <QImage>

namespace tovrel::PagedImage {

// A copy of `image` whose pixels lie in pages of their own, handed back to the system whole when
// the last copy of it goes. For images kept a while and let go in any order (a cache's): made by
// the allocator, each would leave its pages in the heap of the thread that made it, among others
// still in use, counted in the process's memory long after. A null image for a null image, or a
// plain copy when no pages can be had.
QImage copy(const QImage& image);
// The same for the `part` of `image` (within it; the whole image when `part` is empty), with no
// copy of the whole in between.
QImage copy(const QImage& image, const QRect& part);

} // namespace tovrel::PagedImage
