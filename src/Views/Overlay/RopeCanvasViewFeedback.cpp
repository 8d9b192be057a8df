// The import spinner, the drop halo and the AirDrop ring over everything else.
#include "Views/Overlay/ShadowFilter.h"
#include "Views/Overlay/StandIns/RopeCanvasView.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace tovrel::standin {

namespace {

QColor white(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

QPen pen(double opacity, double width, Qt::PenCapStyle cap) {
    QPen p(white(opacity), width, Qt::SolidLine, cap, Qt::MiterJoin);
    p.setMiterLimit(10);
    return p;
}

// The label with its soft shadow, drawn once per text, box and display scale: the shadow is a
// blur, which a frame must not make.
struct LabelPicture {
    QString text;
    double boxWidth = 0;
    double scale = 0;
    QImage image;     // text and shadow, at the display scale
    QPointF textTopLeft; // where the text's top left lies in the image, points
    double width = 0; // the text's measured width, points
};

const LabelPicture& labelPicture(const QString& text, double boxWidth, double scale) {
    static LabelPicture cached;
    if (cached.text == text && cached.boxWidth == boxWidth && cached.scale == scale && !cached.image.isNull())
        return cached;
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, boxWidth, 40), flags, text);
    const double margin = 4;
    const QRectF textBox(margin, margin, measured.width(), measured.height());
    QImage image(static_cast<int>(std::ceil((measured.width() + 2 * margin) * scale)),
                 static_cast<int>(std::ceil((measured.height() + 2 * margin + 1) * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawWithShadow(p, textBox.adjusted(-1, -1, 1, 1), 2, QPointF(0, 1), 0.6, [&](QPainter& layer) {
            layer.setFont(font);
            layer.setPen(white(0.85));
            layer.drawText(textBox, flags, text);
        });
    }
    cached = {text, boxWidth, scale, std::move(image), textBox.topLeft(), measured.width()};
    return cached;
}

} // namespace

void RopeCanvasView::drawActivity(QPainter& painter) const {
    if (isAirDropTargeted) return;
    const double r = snapshot.charmRadius() * 1.45;
    if (!(r > 2)) return;
    const Point c = snapshot.charmCenter();
    const QRectF circle(c.x - r, c.y - r, 2 * r, 2 * r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (importSpinnerAngle) {
        // From a to a + 1.4π with the angle growing: clockwise on a y-down screen, which Qt's
        // counter-clockwise degrees write as a negative start and sweep.
        QPainterPath arc;
        const double start = -*importSpinnerAngle * 180 / std::numbers::pi;
        arc.arcMoveTo(circle, start);
        arc.arcTo(circle, start, -252);
        painter.strokePath(arc, pen(0.9, 3, Qt::RoundCap));
    } else if (isDropTargeted) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.12));
        painter.drawEllipse(circle);
        QPen dashed = pen(0.85, 2, Qt::FlatCap);
        dashed.setDashPattern({6.0 / 2, 5.0 / 2}); // 6 on, 5 off, in units of the pen's width
        dashed.setDashOffset(0);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }
    painter.restore();
}

void RopeCanvasView::drawAirDropFeedback(QPainter& painter, QSizeF size) const {
    if (!isAirDropTargeted) return;
    const int count = static_cast<int>(snapshot.charms.size());
    const int slot = airDropTargetSlot.value_or(count - 1);
    if (slot < 0 || slot >= count) return;
    const CharmPlacement& p = snapshot.charms[static_cast<std::size_t>(slot)];
    const double R = p.radius;
    if (!(R > 2)) return;
    const QPointF c(p.center.x, p.center.y);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // White from 0.6 R to 2.2 R fading through 0.18, 0.06 and 0.
    QRadialGradient glow(c, 2.2 * R);
    glow.setColorAt(0, white(0.18));
    glow.setColorAt(0.6 / 2.2, white(0.18));
    glow.setColorAt(1.4 / 2.2, white(0.06));
    glow.setColorAt(1, white(0));
    painter.setBrush(glow);
    painter.drawEllipse(c, 2.2 * R, 2.2 * R);
    painter.setBrush(white(0.08));
    painter.drawEllipse(c, 1.45 * R, 1.45 * R);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(0.55, 1.5, Qt::FlatCap));
    painter.drawEllipse(c, 1.45 * R, 1.45 * R);
    if (airDropLabel) {
        const LabelPicture& label =
            labelPicture(QString::fromStdString(*airDropLabel), size.width(), context(painter).displayScale());
        const QPointF textTopLeft(c.x() - label.width / 2, c.y() + 1.45 * R + 8);
        painter.drawImage(textTopLeft - label.textTopLeft, label.image);
    }
    painter.restore();
}

} // namespace tovrel::standin
