/*
 * Draws a sample of one rope style as a straight vertical cord. The static paint() does the
 * drawing from the painter's origin, so the widget and the cards of RopeLibraryGrid share it.
 */
#include "Views/Library/RopeSwatch.h"

#include "Views/Overlay/RopeAppearance.h"
#include "Views/Overlay/RopeStyleRenderer.h"

#include <QPainter>

namespace tovrel {

RopeSwatch::RopeSwatch(RopeStyle style, double charmRadius, QWidget* parent)
    : QWidget(parent), style_(style), charmRadius_(charmRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void RopeSwatch::setStyle(RopeStyle style) {
    if (style == style_) return;
    style_ = style;
    update();
}

void RopeSwatch::paint(QPainter& painter, RopeStyle style, QSizeF size, double charmRadius) {
    const RopeAppearance& look = appearance(style);
    const double x = size.width() * 0.5;
    Cord cord;
    // The cord stops 4 short of both ends, so a height of 104 gives 4 to 100. The anchor and end
    // below must match these points.
    cord.path.moveTo(x, 4);
    cord.path.lineTo(x, size.height() - 4);
    cord.width = RopeStyleRenderer::width(look, charmRadius);
    cord.anchor = Point{x, 4};
    cord.end = Point{x, size.height() - 4};
    painter.setRenderHint(QPainter::Antialiasing);
    RopeStyleRenderer::drawCord(cord, painter, look, {RopeStyleLayer{style, 1}});
}

void RopeSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, style_, QSizeF(size()), charmRadius_);
}

} // namespace tovrel
