#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>
#include <string>

class QPainter;

namespace tovrel {

// What an empty grid says, drawn and told to assistive technologies alike.
struct UnavailableText {
    QString title, line;
    QString spoken() const { return line.isEmpty() ? title : title + ". " + line; }
};
// "No Results for “…”" with the line under it, or only "No Results" for an empty search.
UnavailableText searchUnavailableText(const std::string& searchText);
UnavailableText nothingHungYetText();

// "No Results for “…”" with the line under it, or only "No Results" for an empty search.
void paintSearchUnavailable(QPainter& painter, const QRect& area, const QPalette& palette, const QFont& font,
                            const std::string& searchText);
// A title and a line centred in the area.
void paintUnavailable(QPainter& painter, const QRect& area, const QPalette& palette, const QFont& font, const QString& title,
                      const QString& line);
// A card's favourite star over a soft circle, filled and yellow for a favourite.
void paintStar(QPainter& painter, const QRectF& rect, bool isFavorite, const QPalette& palette);
// The check on an accent circle that marks what hangs on the rope.
void paintRopeBadge(QPainter& painter, const QRectF& rect, const QColor& accent);
// The ring round the painted card the keyboard is on.
void paintCardFocusRing(QPainter& painter, const QRect& rect, double cornerRadius, const QPalette& palette);

} // namespace tovrel
