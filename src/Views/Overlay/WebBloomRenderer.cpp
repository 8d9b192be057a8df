/*
 * Strokes the web's threads as quadratic curves in two passes over one snapshot of them, a wider
 * faint black one and then a nearly opaque white one, through a shared helper.
 */
#include "Views/Overlay/WebBloomRenderer.h"

#include "Views/Overlay/FlatBrush.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace tovrel {

namespace {

void strokeThreads(QPainter& painter, const std::vector<WebBloom::Thread>& threads, const QColor& colour,
                   double extraWidth) {
    const QBrush brush = flatBrush(colour);
    for (const WebBloom::Thread& thread : threads) {
        QPainterPath path(QPointF(thread.start.x, thread.start.y));
        path.quadTo(QPointF(thread.control.x, thread.control.y), QPointF(thread.end.x, thread.end.y));
        // The extra width is split over both sides, so a shadow pass of 1.1 shows 0.55 beyond each
        // edge of the silk.
        QPen pen(brush, thread.width + extraWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    }
}

} // namespace

void WebBloomRenderer::draw(const WebBloom& bloom, QPainter& painter) {
    // Written as a negated comparison so that a NaN growth draws nothing either.
    if (!(bloom.growth > 0.001)) return;
    const std::vector<WebBloom::Thread> threads = bloom.threads();
    // Every shadow first, so the dark edge never crosses a silk thread drawn later.
    strokeThreads(painter, threads, QColor::fromRgbF(0, 0, 0, 0.22f), 1.1);
    strokeThreads(painter, threads, QColor::fromRgbF(1, 1, 1, 0.92f), 0);
}

} // namespace tovrel
