#include "Platform/PagedImage.h"

#include <QColorSpace>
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

QImage copy(const QImage& image) {
    if (image.isNull()) return {};
    const qsizetype rowBytes = image.bytesPerLine();
    const std::size_t length = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(image.height());
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return image.copy();
    std::memcpy(start, image.constBits(), length);
    QImage paged(static_cast<uchar*>(start), image.width(), image.height(), rowBytes, image.format(), release,
                 new Pages{start, length});
    paged.setDevicePixelRatio(image.devicePixelRatio());
    paged.setColorSpace(image.colorSpace());
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
        paged.setColorTable(image.colorTable());
    return paged;
}

} // namespace tovrel::PagedImage
