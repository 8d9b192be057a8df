/*
 * Copies an image, or a rectangle of it, into anonymous memory mapped for that copy alone, and
 * wraps the mapping in a QImage. Qt's reference count then decides when release() runs and unmaps
 * it. When the mapping fails, or a row would start inside a byte, QImage's own copy is used
 * instead.
 */
#include "Platform/PagedImage.h"

#include <QColorSpace>
#include <algorithm>
#include <cstring>
#include <sys/mman.h>

namespace tovrel::PagedImage {

namespace {

struct Pages {
    void* start;
    std::size_t length;
};

void release(void* info) {
    auto* pages = static_cast<Pages*>(info);
    munmap(pages->start, pages->length);
    delete pages;
}

} // namespace

QImage copy(const QImage& image) { return copy(image, image.rect()); }

QImage copy(const QImage& image, const QRect& part) {
    if (image.isNull()) return {};
    // Clipped to the image: a part wholly outside gives a null image.
    const QRect rect = part.isEmpty() ? image.rect() : part & image.rect();
    if (rect.isEmpty()) return {};
    const int depth = image.depth();
    // Whole bytes of a row, aligned as Qt's own images are.
    const qsizetype rowBytes = ((static_cast<qsizetype>(rect.width()) * depth + 31) >> 5) << 2;
    // 7 pixels of 24 bits are 168 bits, rounded up to 6 words of 32: 24 bytes a row.
    const std::size_t length = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(rect.height());
    if (depth < 8 && rect.x() != 0) return image.copy(rect); // rows would start within a byte
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return image.copy(rect);
    const qsizetype skip = static_cast<qsizetype>(rect.x()) * depth / 8;
    // Taken from x = 3 of a 10-pixel row of 32 bytes, those 7 pixels have only 32 - 9 = 23 bytes
    // left to read, not 24.
    const qsizetype used = std::min<qsizetype>(rowBytes, image.bytesPerLine() - skip);
    for (int row = 0; row < rect.height(); ++row)
        std::memcpy(static_cast<uchar*>(start) + row * rowBytes, image.constScanLine(rect.y() + row) + skip,
                    static_cast<std::size_t>(used));
    QImage paged(static_cast<uchar*>(start), rect.width(), rect.height(), rowBytes, image.format(), release,
                 new Pages{start, length});
    paged.setDevicePixelRatio(image.devicePixelRatio());
    paged.setColorSpace(image.colorSpace());
    // Wrapped memory brings no color table, and these pixels are indexes into one.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
        paged.setColorTable(image.colorTable());
    return paged;
}

} // namespace tovrel::PagedImage
