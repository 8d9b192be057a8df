#include "Views/Customize/SoftShadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tovrel {

void paintSoftShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double blur, QPointF offset, QColor color) {
    if (color.alphaF() <= 0) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Rings of falling opacity stand in for a gaussian: cheap, and soft enough at these sizes.
    const int rings = std::max(1, static_cast<int>(std::ceil(blur)));
    const double total = color.alphaF();
    for (int i = rings; i >= 1; --i) {
        const double grow = blur * i / rings * 0.6;
        QColor ring = color;
        ring.setAlphaF(static_cast<float>(total / rings * 0.9));
        painter.setBrush(ring);
        painter.drawRoundedRect(shape.translated(offset).adjusted(-grow, -grow, grow, grow), cornerRadius + grow, cornerRadius + grow);
    }
    painter.restore();
}

} // namespace tovrel
