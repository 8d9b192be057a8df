#pragma once

#include <QBrush>
#include <QColor>
#include <QLinearGradient>

namespace tovrel {

// A brush of one colour made as a gradient whose stops are both that colour. It paints the same
// pixels as a solid brush, but Qt's raster engine blends a translucent solid brush several times
// more slowly than a gradient, which matters for the many translucent strokes of every frame.
inline QBrush flatBrush(const QColor& colour) {
    if (colour.alpha() == 255) return QBrush(colour);
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, colour);
    return QBrush(gradient);
}

} // namespace tovrel
