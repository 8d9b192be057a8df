#include "Views/Overlay/ShadowFilter.h"

#include "Utilities/PixelMath.h"
#include "Utilities/RGBABitmap.h"
#include "Utilities/RGBABitmapImage.h"
#include "Views/Overlay/PaintLayer.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace tovrel {

namespace {
// A shadow's blur radius reads as about twice the spread of the blur; three box passes of
// radius r spread like a Gaussian of deviation r.
int boxRadius(double blurPixels) {
    return std::max(1, roundToInt(blurPixels / 2));
}
} // namespace

QImage blurredShadow(const QImage& image, double blurPixels, double opacity) {
    auto shadow = RGBABitmapImage::shadow(image, boxRadius(blurPixels), opacity);
    return shadow ? *shadow : QImage();
}

void drawWithShadow(QPainter& painter, const QRectF& bounds, double blur, QPointF offset, double opacity,
                    const std::function<void(QPainter&)>& paint) {
    const QPaintDevice* device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    const QTransform& world = painter.worldTransform();
    const double scale = std::sqrt(std::abs(world.determinant())) * ratio;
    const int radius = boxRadius(blur * scale);
    const double pad = RGBABitmap::padding(radius) / ratio; // logical units
    // The group is drawn a little larger than the bounds so antialiased edges are kept.
    PaintLayer layer(painter, bounds.adjusted(-1, -1, 1, 1));
    QPainter* group = layer.painter();
    if (!group) return;
    paint(*group);
    const QImage drawn = layer.finish();
    const QPointF topLeft = layer.origin();
    const QPointF shift = world.map(offset) - world.map(QPointF(0, 0));
    painter.save();
    painter.setWorldTransform(QTransform());
    if (auto shadow = RGBABitmapImage::shadow(drawn, radius, opacity)) {
        shadow->setDevicePixelRatio(ratio);
        painter.drawImage(topLeft - QPointF(pad, pad) + shift, *shadow);
    }
    painter.drawImage(topLeft, drawn);
    painter.restore();
}

} // namespace tovrel
