#include "Views/Overlay/SmallTurnCanvas.h"

#include <QPainter>
#include <QRectF>
#include <cstring>
#include <mutex>

namespace tovrel::SmallTurnCanvas {

namespace {

struct Canvas {
    // Its raster engine stays with the image between painters.
    QImage image{kSide, kSide, QImage::Format_ARGB32_Premultiplied};
    std::mutex lock; // guards `image`
    Canvas() { image.fill(Qt::transparent); }
};

Canvas& canvas() {
    static Canvas kept;
    return kept;
}

} // namespace

bool draw(const QImage& image, QSize size, const QTransform& transform, bool smooth, bool antialiased,
          uchar* pixels) {
    if (size.isEmpty() || size.width() > kSide || size.height() > kSide) return false;
    // Qt draws a pixel beyond the image's bounds at most; within the made image's bounds, nothing
    // is cut at its edges, so the canvas's larger bounds give the same spans.
    const QRectF bounds = transform.mapRect(QRectF(image.rect()));
    if (!(bounds.left() >= 1) || !(bounds.top() >= 1) || !(bounds.right() <= size.width() - 1) ||
        !(bounds.bottom() <= size.height() - 1))
        return false;
    Canvas& kept = canvas();
    std::unique_lock guard(kept.lock, std::try_to_lock);
    if (!guard) return false;
    {
        QPainter p(&kept.image);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        p.setTransform(transform);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), image);
    }
    // Copied out, and the canvas cleared behind, over the made image's rows: nothing was drawn
    // beyond them.
    const std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(size.width());
    uchar* bits = kept.image.bits();
    const qsizetype stride = kept.image.bytesPerLine();
    for (int y = 0; y < size.height(); ++y) {
        std::memcpy(pixels + rowBytes * static_cast<std::size_t>(y), bits, rowBytes);
        std::memset(bits, 0, rowBytes);
        bits += stride;
    }
    return true;
}

} // namespace tovrel::SmallTurnCanvas
