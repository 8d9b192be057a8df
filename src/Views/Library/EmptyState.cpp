/*
 * Draws the message an empty grid shows and the marks laid on painted cards. The wording is built
 * apart from the drawing, so the text can also be used without a painter; paintSearchUnavailable
 * joins the two halves. The painters change the pen, brush or font they are given and do not
 * restore them, so a caller sets its own again before drawing more.
 */
#include "Views/Library/EmptyState.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tovrel {

void paintUnavailable(QPainter& p, const QRect& area, const QPalette& pal, const QFont& font, const QString& title,
                      const QString& line) {
    QFont titleFont = font;
    titleFont.setPointSizeF(16);
    titleFont.setWeight(QFont::Bold);
    p.setFont(titleFont);
    p.setPen(CustomizeTheme::secondary(pal));
    // The title's 28-pixel box ends 2 pixels above the middle and the line starts 2 below it, so
    // the pair stays centred on the gap.
    const int mid = area.center().y();
    // Elided in the middle, so a long search text keeps its start and the closing quote.
    p.drawText(QRect(area.left(), mid - 30, area.width(), 28), Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetrics(titleFont).elidedText(title, Qt::ElideMiddle, area.width()));
    if (line.isEmpty()) return;
    p.setFont(font);
    p.setPen(CustomizeTheme::tertiary(pal));
    p.drawText(QRect(area.left(), mid + 2, area.width(), 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, line);
}

UnavailableText searchUnavailableText(const std::string& searchText) {
    // The empty line makes paintUnavailable stop after the title.
    if (searchText.empty()) return {"No Results", {}};
    return {QStringLiteral("No Results for \u201C%1\u201D").arg(QString::fromStdString(searchText)),
            "Check the spelling or try a new search."};
}

UnavailableText nothingHungYetText() {
    return {"Nothing hung yet", "Charms you put on the cord show up here, most recent first."};
}

void paintSearchUnavailable(QPainter& p, const QRect& area, const QPalette& pal, const QFont& font, const std::string& searchText) {
    const UnavailableText text = searchUnavailableText(searchText);
    paintUnavailable(p, area, pal, font, text.title, text.line);
}

void paintStar(QPainter& p, const QRectF& star, bool isFavorite, const QPalette& pal) {
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(pal.color(QPalette::Base), 0.75));
    p.drawEllipse(star);
    // Drawn, not a character: a font may have no glyph for the star.
    const QColor ink = isFavorite ? QColor(255, 204, 0) : CustomizeTheme::secondary(pal);
    // The mark takes 62% of the shorter side: a 20-pixel circle gets one of 12.4, which
    // toAlignedRect widens to whole pixels.
    const double side = std::min(star.width(), star.height()) * 0.62;
    const QRectF mark(star.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    symbolIcon(isFavorite ? "star.fill" : "star", ink).paint(&p, mark.toAlignedRect());
}

void paintRopeBadge(QPainter& p, const QRectF& badge, const QColor& accent) {
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(badge);
    QPainterPath check;
    // The offsets are pixels, not fractions of the badge: at 18 by 18 the check runs (4.2, 9.2),
    // (6.6, 11.6), (14, 4.8).
    check.moveTo(badge.left() + 4.2, badge.center().y() + 0.2);
    check.lineTo(badge.left() + 6.6, badge.center().y() + 2.6);
    check.lineTo(badge.right() - 4, badge.top() + 4.8);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
}

void paintCardFocusRing(QPainter& p, const QRect& rect, double radius, const QPalette& pal) {
    p.setPen(QPen(CustomizeTheme::withOpacity(pal.color(QPalette::Highlight), 0.7), 2));
    p.setBrush(Qt::NoBrush);
    // The radius grows by the same 3 pixels as the rectangle, which keeps the corners concentric
    // with the card's.
    p.drawRoundedRect(QRectF(rect).adjusted(-3, -3, 3, 3), radius + 3, radius + 3);
}

} // namespace tovrel
