/*
 * Draws the studio's line icons by name. studioSymbol() hands one name to the shared symbol set
 * and the others to draw(), which strokes them with whatever pen the painter brings.
 */
#include "Views/Studio/StudioSymbols.h"

#include "Views/Customize/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tovrel {

namespace {

void drawUturn(QPainter& p, bool forward) {
    QPainterPath path;
    path.moveTo(forward ? 12.5 : 3.5, 6);
    path.lineTo(forward ? 6 : 10, 6);
    path.cubicTo(forward ? 2.5 : 13.5, 6, forward ? 2.5 : 13.5, 12.5, forward ? 6 : 10, 12.5);
    path.lineTo(forward ? 9 : 7, 12.5);
    p.drawPath(path);
    // The head's strokes run 2.7 back and 2.7 up or down from the tip, at 45 degrees.
    const double tip = forward ? 12.5 : 3.5, back = forward ? 9.8 : 6.2;
    p.drawLine(QPointF(tip, 6), QPointF(back, 3.3));
    p.drawLine(QPointF(tip, 6), QPointF(back, 8.7));
}

// A name that matches no branch draws nothing.
void draw(QPainter& p, std::string_view name) {
    if (name == "folder") {
        QPainterPath path;
        path.moveTo(1.8, 4);
        path.lineTo(6.2, 4);
        path.lineTo(7.6, 5.6);
        path.lineTo(14.2, 5.6);
        path.lineTo(14.2, 13);
        path.lineTo(1.8, 13);
        path.closeSubpath();
        p.drawPath(path);
    } else if (name == "xmark.circle") {
        p.drawEllipse(QRectF(1.8, 1.8, 12.4, 12.4));
        p.drawLine(QPointF(5.6, 5.6), QPointF(10.4, 10.4));
        p.drawLine(QPointF(10.4, 5.6), QPointF(5.6, 10.4));
    } else if (name == "arrow.uturn.backward" || name == "arrow.uturn.forward") {
        drawUturn(p, name == "arrow.uturn.forward");
    } else if (name == "photo.badge.plus") {
        p.drawRoundedRect(QRectF(1.5, 3.5, 10, 9), 1.5, 1.5);
        p.drawLine(QPointF(3, 11), QPointF(6, 7.5));
        p.drawLine(QPointF(6, 7.5), QPointF(10.5, 11.5));
        // The plus crosses at (13, 4), over the frame's top right corner.
        p.drawLine(QPointF(13, 1.5), QPointF(13, 6.5));
        p.drawLine(QPointF(10.5, 4), QPointF(15.5, 4));
    } else if (name == "arrow.left.arrow.right") {
        p.drawLine(QPointF(2, 5.5), QPointF(14, 5.5));
        p.drawLine(QPointF(14, 5.5), QPointF(11.5, 3));
        p.drawLine(QPointF(2, 10.5), QPointF(14, 10.5));
        p.drawLine(QPointF(2, 10.5), QPointF(4.5, 13));
    }
}

} // namespace

QIcon studioSymbol(std::string_view name, const QColor& color) {
    // This name has no drawing in draw(), so it must be caught here.
    if (name == "wand.and.stars") return symbolIcon("wand.and.sparkles", color);
    return drawnIcon(color, {1, 2, 4}, [name](QPainter& p) { draw(p, name); });
}

} // namespace tovrel
