/*
 * Turns a symbol name into an icon, taking the desktop theme's icon when the name has a
 * counterpart that the theme provides, and otherwise painting one. For painting, drawnIcon
 * prepares a transparent pixmap, pen and painter for each scale and hands the painter to a
 * callback, here the draw function that picks the strokes by name. The strokes use 16-point
 * coordinates throughout, and the pixmap's device pixel ratio maps them to real pixels. Since each
 * pixmap has its own painter, a drawing may change pen, brush or composition mode without
 * restoring it.
 */
#include "Views/Customize/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace tovrel {

namespace {

// Null means the symbol has no theme counterpart and is always painted.
const char* themeName(std::string_view symbol) {
    if (symbol == "square.and.arrow.down") return "document-import";
    if (symbol == "info.circle") return "help-about";
    if (symbol == "exclamationmark.triangle.fill") return "dialog-warning";
    return nullptr;
}

// A five-pointed star, point up, in the 16-point grid.
QPainterPath starPath() {
    // Ten corners 36 degrees apart alternate between the outer and inner radius, starting at -90
    // degrees, which is up because y grows downwards. Corner 0 lands at (8, 1.8) and corner 5, an
    // inner one, at (8, 11.5). The lower tips reach only 5.5 below the centre against 6.8 above,
    // so a centre at y 8.6 leaves the star about midway in the grid.
    constexpr double pi = 3.14159265358979323846;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 6.8 : 2.9;
        const double angle = -pi / 2 + i * pi / 5;
        const QPointF point(8 + radius * std::cos(angle), 8.6 + radius * std::sin(angle));
        if (i == 0) star.moveTo(point);
        else star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

// Drawn on a 16-point grid.
void draw(QPainter& p, std::string_view symbol) {
    // An unknown name matches no branch and leaves the pixmap transparent, so the caller gets a
    // blank icon and no error.
    if (symbol == "square.grid.2x2") {
        // The remainder gives the column and the quotient the row: i = 3 puts its square at (8.5,
        // 8.5).
        for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(2 + (i % 2) * 6.5, 2 + (i / 2) * 6.5, 5, 5), 1.3, 1.3);
    } else if (symbol == "wand.and.sparkles") {
        p.drawLine(QPointF(3, 13), QPointF(10, 6));
        p.drawLine(QPointF(11.5, 1.8), QPointF(11.5, 4.6));
        p.drawLine(QPointF(10.1, 3.2), QPointF(12.9, 3.2));
        p.drawLine(QPointF(13.5, 7.5), QPointF(13.5, 9.5));
        p.drawLine(QPointF(12.5, 8.5), QPointF(14.5, 8.5));
        p.drawLine(QPointF(5.5, 2.5), QPointF(5.5, 4.5));
        p.drawLine(QPointF(4.5, 3.5), QPointF(6.5, 3.5));
    } else if (symbol == "paintbrush") {
        QPainterPath handle;
        handle.moveTo(13.5, 2.5);
        handle.lineTo(7.5, 9.5);
        p.drawPath(handle);
        QPainterPath bristles;
        bristles.moveTo(7.2, 9.2);
        bristles.cubicTo(4.5, 8.8, 3.6, 11, 3.4, 13.6);
        bristles.cubicTo(6, 13.4, 8, 12.4, 7.2, 9.2);
        // The brush is set only for the bristles, which are a closed shape to fill; the handle
        // before them is a bare stroke.
        p.setBrush(p.pen().color());
        p.drawPath(bristles);
    } else if (symbol == "info.circle") {
        p.drawEllipse(QRectF(1.8, 1.8, 12.4, 12.4));
        p.drawLine(QPointF(8, 7.2), QPointF(8, 11.4));
        // Set after the ring is drawn; an earlier brush would fill the ring and hide the stem in
        // the same colour.
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(8, 4.9), 0.9, 0.9);
    } else if (symbol == "square.and.arrow.down") {
        QPainterPath box;
        box.moveTo(5, 6);
        box.lineTo(3, 6);
        box.lineTo(3, 14);
        box.lineTo(13, 14);
        box.lineTo(13, 6);
        box.lineTo(11, 6);
        p.drawPath(box);
        p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
        p.drawLine(QPointF(5.2, 7.4), QPointF(8, 10.2));
        p.drawLine(QPointF(10.8, 7.4), QPointF(8, 10.2));
    } else if (symbol == "exclamationmark.triangle.fill") {
        QPainterPath triangle;
        triangle.moveTo(8, 1.8);
        triangle.lineTo(14.8, 14);
        triangle.lineTo(1.2, 14);
        triangle.closeSubpath();
        p.setBrush(p.pen().color());
        p.drawPath(triangle);
        // The mark is white whatever the icon's colour, as it lies on a triangle filled with that
        // colour. The round cap turns the single point below into a dot 1.6 wide.
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 6), QPointF(8, 9.6));
        p.drawPoint(QPointF(8, 12));
    } else if (symbol == "camera") {
        p.drawRoundedRect(QRectF(1.8, 4.5, 12.4, 9), 2, 2);
        p.drawEllipse(QPointF(8, 9), 2.6, 2.6);
        p.drawLine(QPointF(5.5, 4.5), QPointF(6.5, 2.6));
        p.drawLine(QPointF(6.5, 2.6), QPointF(9.5, 2.6));
        p.drawLine(QPointF(9.5, 2.6), QPointF(10.5, 4.5));
    } else if (symbol == "ladybug") {
        p.drawEllipse(QRectF(3, 4.5, 10, 10));
        p.drawLine(QPointF(8, 4.5), QPointF(8, 14.5));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the circle.
        p.drawArc(QRectF(5.5, 1.8, 5, 5), 0, 180 * 16);
    } else if (symbol == "star" || symbol == "star.fill") {
        p.drawPath(starPath());
        // The fill is added to the outline already stroked, so both stars have the same outer
        // size.
        if (symbol == "star.fill") p.fillPath(starPath(), p.pen().color());
    } else if (symbol == "trash") {
        p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
        p.drawPolyline(QPolygonF({QPointF(6.2, 4), QPointF(6.6, 2), QPointF(9.4, 2), QPointF(9.8, 4)}));
        p.drawPolyline(QPolygonF({QPointF(3.8, 4), QPointF(4.6, 14.2), QPointF(11.4, 14.2), QPointF(12.2, 4)}));
        p.drawLine(QPointF(6.6, 6.8), QPointF(6.8, 11.6));
        p.drawLine(QPointF(9.4, 6.8), QPointF(9.2, 11.6));
    } else if (symbol == "xmark") {
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else if (symbol == "checkmark") {
        QPainterPath check;
        check.moveTo(2.8, 8.6);
        check.lineTo(6.4, 12.2);
        check.lineTo(13.2, 3.8);
        p.drawPath(check);
    } else if (symbol == "lightbulb") {
        QPainterPath bulb;
        bulb.moveTo(6, 11);
        bulb.cubicTo(6, 9, 3.5, 8, 3.5, 5.5);
        bulb.cubicTo(3.5, 3, 5.6, 1.5, 8, 1.5);
        bulb.cubicTo(10.4, 1.5, 12.5, 3, 12.5, 5.5);
        bulb.cubicTo(12.5, 8, 10, 9, 10, 11);
        bulb.closeSubpath();
        p.drawPath(bulb);
        p.drawLine(QPointF(6.3, 13.4), QPointF(9.7, 13.4));
    } else if (symbol == "bubble.left") {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1.8, 2.2, 12.4, 9), 3.2, 3.2);
        QPainterPath tail;
        tail.moveTo(3.6, 10);
        tail.lineTo(2.6, 14);
        tail.lineTo(7, 11.2);
        // Uniting the shapes removes the edges where the tail overlaps the bubble, leaving one
        // outline to stroke.
        p.drawPath(bubble.united(tail).simplified());
    } else if (symbol == "arrow.down.circle") {
        p.drawEllipse(QRectF(1.8, 1.8, 12.4, 12.4));
        p.drawLine(QPointF(8, 4.6), QPointF(8, 11));
        p.drawLine(QPointF(5.4, 8.4), QPointF(8, 11));
        p.drawLine(QPointF(10.6, 8.4), QPointF(8, 11));
    } else if (symbol == "contextualmenu.and.cursorarrow") {
        p.drawRoundedRect(QRectF(1.8, 1.8, 9, 8.4), 1.6, 1.6);
        p.drawLine(QPointF(3.8, 4.6), QPointF(8.8, 4.6));
        p.drawLine(QPointF(3.8, 7.4), QPointF(7.2, 7.4));
        QPainterPath arrow;
        arrow.moveTo(9.4, 8.6);
        arrow.lineTo(14.6, 12);
        arrow.lineTo(12, 12.4);
        arrow.lineTo(10.8, 14.8);
        arrow.closeSubpath();
        p.setBrush(p.pen().color());
        p.drawPath(arrow);
    } else if (symbol == "speedometer") {
        // Runs from -30 degrees over the top to 210, leaving a 120-degree gap at the bottom. The
        // arc's centre is (8, 9), the same point the needle starts from.
        p.drawArc(QRectF(1.6, 2.6, 12.8, 12.8), -30 * 16, 240 * 16);
        p.drawLine(QPointF(8, 9), QPointF(11, 5.6));
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(8, 9), 1.1, 1.1);
    } else if (symbol == "xmark.circle.fill") {
        p.setBrush(p.pen().color());
        p.drawEllipse(QRectF(1.2, 1.2, 13.6, 13.6));
        // Clear mode erases the disc along the strokes, so the background shows through the cross;
        // the pen's black has no effect on the result.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.6, 5.6), QPointF(10.4, 10.4));
        p.drawLine(QPointF(10.4, 5.6), QPointF(5.6, 10.4));
    }
}

} // namespace

// The colour counts only for a painted icon; a theme icon keeps its own. Capturing the name as a
// view is enough because drawnIcon runs the callback before it returns.
QIcon symbolIcon(std::string_view symbolName, const QColor& color) {
    if (const char* name = themeName(symbolName); name && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return drawnIcon(color, {1, 2}, [symbolName](QPainter& p) { draw(p, symbolName); });
}

// The callback runs once per scale and must draw the same thing each time. An empty list gives a
// null icon.
QIcon drawnIcon(const QColor& color, std::initializer_list<int> scales, const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int scale : scales) {
        QPixmap pixmap(16 * scale, 16 * scale);
        // Set before the painter opens, so that it works in 16 units at any scale: at scale 2 the
        // pixmap is 32 pixels wide and the 1.4 pen covers 2.8 of them.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        draw(p);
        // Painting is finished before the icon takes the pixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tovrel
