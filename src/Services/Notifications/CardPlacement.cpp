/*
 * Picks a card's position by trying below, right and left of the column in turn, and falls back to
 * covering it.
 */
#include "Services/Notifications/CardPlacement.h"

#include <algorithm>

namespace tovrel::CardPlacement {

namespace {
// The right (or bottom) bound wins when the card is larger than the area.
double clampLow(double value, double low, double high) { return std::min(high, std::max(low, value)); }
} // namespace

Placement place(Size card, const Rect& column, const Rect& area, double gap) {
    double w = card.width;
    double h = card.height;
    double centredX = clampLow(column.midX() - w / 2, area.minX(), area.maxX() - w);
    // With the column's bottom at 700, a gap of 10 and a height of 100, the area must reach 810.
    if (area.maxY() >= column.maxY() + gap + h) return {{centredX, column.maxY() + gap}, Side::below};
    double sideY = clampLow(column.maxY() - h, area.minY(), area.maxY() - h);
    if (area.maxX() >= column.maxX() + gap + w) return {{column.maxX() + gap, sideY}, Side::right};
    if (area.minX() <= column.minX() - gap - w) return {{column.minX() - gap - w, sideY}, Side::left};
    // Here the top bound wins for a card taller than the area, unlike in clampLow.
    return {{centredX, std::max(area.minY(), area.maxY() - h)}, Side::overlapping};
}

} // namespace tovrel::CardPlacement
