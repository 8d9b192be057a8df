#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <optional>

namespace tovrel {

// An offscreen group: everything drawn into it is composited onto the target at one opacity
// when it ends, so overlapping parts of the group do not show through each other.
class PaintLayer {
public:
    // `bounds` is in the target's current user coordinates; the layer covers their device box.
    PaintLayer(QPainter& target, const QRectF& bounds);
    PaintLayer(const PaintLayer&) = delete;
    PaintLayer& operator=(const PaintLayer&) = delete;

    // Drawing into the layer uses the target's coordinates; null when the box is empty.
    QPainter* painter() { return painter_ ? &*painter_ : nullptr; }
    // Ends the layer and draws it onto the target at the target's opacity × `opacity`.
    void composite(double opacity);
    // Ends the layer and hands its picture over instead (null when the box was empty); it
    // belongs at `origin()` in the target's logical device coordinates.
    QImage finish();
    QPointF origin() const { return origin_; }

    // Runs `paint` in a layer over `bounds` when the opacity needs one; at full opacity it
    // draws straight into the target, which looks the same and costs nothing extra.
    static void draw(QPainter& target, const QRectF& bounds, double opacity,
                     const std::function<void(QPainter&)>& paint);

private:
    QPainter& target_;
    QImage image_;
    QPointF origin_; // the layer's top left in the target's logical device coordinates
    std::optional<QPainter> painter_;
};

} // namespace tovrel
