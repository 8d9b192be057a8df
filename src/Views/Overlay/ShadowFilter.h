#pragma once

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <functional>

namespace tovrel {

// A shadow filter: what `paint` draws (within `bounds`, in the painter's user coordinates)
// is drawn with a black shadow under it made from its alpha, blurred by `blur` and moved by
// `offset` (both in user units), at `opacity`. It blurs, so it is only for pictures that are
// made once and cached, never for drawing a frame.
void drawWithShadow(QPainter& painter, const QRectF& bounds, double blur, QPointF offset, double opacity,
                    const std::function<void(QPainter&)>& paint);

// The black, blurred shadow alone of an image, padded by three box radii on each side.
QImage blurredShadow(const QImage& image, double blurPixels, double opacity);

} // namespace tovrel
