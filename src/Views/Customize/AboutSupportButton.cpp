/*
 * Paints the support entry by hand: a rounded box, a badge with two sparkles, two lines of text
 * and a chevron. The base class's hover amount drives the border, the badge and the chevron
 * together, so they change in step. The hit shape has the same corner radius as the painted box.
 */
#include "Views/Customize/AboutSupportButton.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/FollowPrompt.h"

#include <QPainter>
#include <QPainterPath>

namespace tovrel {

// The motion flag is copied here and holds for the button's whole life.
AboutSupportButton::AboutSupportButton(bool reducesMotion, QWidget* parent)
    : HoverButton(QStringLiteral("Support Tovrel Development"), 0, parent), reducesMotion_(reducesMotion) {
    setObjectName("aboutSupport");
    setCursor(Qt::PointingHandCursor);
    setToolTip("Help keep Tovrel growing.");
    setAccessibleName("Support Tovrel Development");
    setAccessibleDescription("Help keep Tovrel growing.");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The height is fixed at 58 by the size policy, while 320 is just the preferred width, since the
// button expands sideways.
QSize AboutSupportButton::sizeHint() const { return {320, 58}; }

QPainterPath AboutSupportButton::hitShape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    return path;
}

void AboutSupportButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double hover = hoverAmount();
    const QPalette& pal = palette();
    const QColor accent = pal.color(QPalette::Highlight);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.09 + 0.09 * hover), 1));
    p.setBrush(CustomizeTheme::withOpacity(pal.color(QPalette::Base), 0.5));
    p.drawRoundedRect(box, 12, 12);

    // Centred vertically: at height 58 the badge starts at y 12. It ends at x 50, so the text
    // begins at 62.
    const QRectF badge(16, (height() - 34) / 2.0, 34, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(accent, 0.13 + 0.07 * hover));
    p.drawEllipse(badge);
    p.setBrush(accent);
    p.drawPath(CharmMark::sparkle(badge.center() + QPointF(-2, 2), 7));
    p.drawPath(CharmMark::sparkle(badge.center() + QPointF(6, -6), 3.2));

    const double textX = badge.right() + 12;
    QFont title = font();
    title.setPointSizeF(15 * 0.75);
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    p.setPen(CustomizeTheme::primary(pal));
    // The title sits on the middle and the second line hangs just below it, at 30 and 32 for
    // height 58. Both leave 40 at the right for the chevron.
    p.drawText(QRectF(textX, 0, width() - textX - 40, height() / 2.0 + 1), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Support Tovrel Development"));
    QFont sub = font();
    sub.setPointSizeF(12.5 * 0.75);
    p.setFont(sub);
    p.setPen(CustomizeTheme::secondary(pal));
    p.drawText(QRectF(textX, height() / 2.0 + 3, width() - textX - 40, height() / 2.0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Help keep Tovrel growing."));

    // At a hover amount of 1 the tip moves 2 to the right, from x 304 to 306 in a button 320 wide.
    const double shift = reducesMotion_ ? 0 : 2 * hover;
    const QPointF tip(width() - 16 + shift, height() / 2.0);
    QPen chevron(CustomizeTheme::tertiary(pal), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(chevron);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({tip + QPointF(-4, -5), tip, tip + QPointF(-4, 5)}));
}

} // namespace tovrel
