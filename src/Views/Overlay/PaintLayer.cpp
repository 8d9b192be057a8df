/*
 * Gathers drawing in an offscreen image and lays it on the target at one opacity. The constructor
 * sizes the image and opens a painter on it; composite() goes through finish(), which closes that
 * painter and gives the picture away, so only the first of these calls gets one. Without a usable
 * box no painter is made, and both come out empty.
 */
#include "Views/Overlay/PaintLayer.h"

#include <QPaintDevice>
#include <cmath>

namespace tovrel {

namespace {
double pixelRatio(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? device->devicePixelRatioF() : 1.0;
}
} // namespace

PaintLayer::PaintLayer(QPainter& target, const QRectF& bounds) : target_(target) {
    const double ratio = pixelRatio(target);
    const QRectF logical = target.worldTransform().mapRect(bounds);
    // The negated comparisons also turn away NaN sizes, which would pass a plain `<= 0` test.
    if (!(logical.width() > 0) || !(logical.height() > 0) || !std::isfinite(logical.width()) ||
        !std::isfinite(logical.height()))
        return;
    // Rounding outwards keeps partly covered edge pixels: at ratio 2, a box from 10.3 to 15.1
    // takes pixels 20 to 31, and its origin becomes 10.
    const double left = std::floor(logical.left() * ratio), top = std::floor(logical.top() * ratio);
    const double right = std::ceil(logical.right() * ratio), bottom = std::ceil(logical.bottom() * ratio);
    // A layer never needs to be larger than a generous screen; beyond that something is wrong.
    if (right - left > 16384 || bottom - top > 16384) return;
    image_ = QImage(static_cast<int>(right - left), static_cast<int>(bottom - top),
                    QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull()) return;
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::transparent);
    origin_ = QPointF(left / ratio, top / ratio);
    painter_.emplace(&image_);
    painter_->setRenderHints(target.renderHints());
    painter_->setWorldTransform(target.worldTransform() * QTransform::fromTranslate(-origin_.x(), -origin_.y()));
}

QImage PaintLayer::finish() {
    if (!painter_) return {};
    painter_->end();
    painter_.reset();
    return std::move(image_);
}

void PaintLayer::composite(double opacity) {
    const QImage picture = finish();
    if (picture.isNull()) return;
    target_.save();
    // origin_ already includes the target's transform, so leaving that on would apply it twice.
    target_.setWorldTransform(QTransform());
    target_.setOpacity(target_.opacity() * opacity);
    target_.drawImage(origin_, picture);
    target_.restore();
}

// Below the threshold an empty box means `paint` is not called at all.
void PaintLayer::draw(QPainter& target, const QRectF& bounds, double opacity,
                      const std::function<void(QPainter&)>& paint) {
    if (opacity >= 0.999) {
        paint(target);
        return;
    }
    PaintLayer layer(target, bounds);
    if (QPainter* p = layer.painter()) {
        paint(*p);
        layer.composite(opacity);
    }
}

} // namespace tovrel
