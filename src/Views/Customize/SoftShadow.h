#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tovrel {

// A blurred shadow under a rounded rectangle: `blur` points of soft edge, offset by `offset`.
void paintSoftShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double blur, QPointF offset, QColor color);

} // namespace tovrel
