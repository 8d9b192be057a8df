#include "Views/Overlay/SmallTurnCanvas.h"

#include <QPainter>
#include <QRectF>
#include <cstring>
#include <mutex>

namespace tovrel::SmallTurnCanvas {

namespace {

struct Canvas {
    QImage image{kSide, kSide, QImage::Format_ARGB32_Premultiplied};
    uchar* const bits = image.bits();
    QPainter painter;
    std::mutex lock; // guards the pixels and `painter`
    Canvas() {
        image.fill(Qt::transparent);
        painter.begin(&image);
        // Onto clear pixels a copy gives what blending over them gives, without the blend.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
};

// Never ended: a painter ended as the program exits could outlive what its state refers to.
Canvas& canvas() {
    static Canvas* const kept = new Canvas;
    return *kept;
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
    if (!guard || !kept.painter.isActive()) return false;
    QPainter& p = kept.painter;
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.setTransform(transform);
    p.drawImage(QPointF(0, 0), image);
    // Copied out, and the canvas cleared behind, over the made image's rows: nothing was drawn
    // beyond them.
    const std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(size.width());
    uchar* bits = kept.bits;
    const qsizetype stride = kept.image.bytesPerLine();
    for (int y = 0; y < size.height(); ++y) {
        std::memcpy(pixels + rowBytes * static_cast<std::size_t>(y), bits, rowBytes);
        std::memset(bits, 0, rowBytes);
        bits += stride;
    }
    return true;
}

} // namespace tovrel::SmallTurnCanvas
