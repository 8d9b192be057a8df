#pragma once

#include "Views/Notifications/NotificationCardLayout.h"

#include <QColor>
#include <QImage>
#include <QPalette>

namespace tovrel {

// How the card's surface is made on this desktop.
enum class CardGlass {
    blurred,     // the compositor blurs behind (KWin): a light tint
    tinted,      // composited without blur: the window colour at about 85 %
    opaque,      // no compositor: opaque, no shadow, the window shaped to the card
};

struct CardLook {
    bool hovering = false;       // the pointer is on the card
    bool buttonHovered = false;
    bool buttonPressed = false;
    bool closePressed = false;
};

// Draws a card once into an image (shadows included), which the panel then only moves.
class NotificationCardPainter {
public:
    // Room around the card for the soft shadow (14 points of blur, 7 down), points.
    static constexpr double kShadowMargin = 24;

    // The image for `layout` at `scale` device pixels per point; the card's top-left lies at
    // (kShadowMargin, kShadowMargin) points inside it.
    static QImage render(const NotificationCardLayout& layout, const CardLook& look, CardGlass glass, double scale,
                         const QPalette& palette);
    // The two glyphs of the card, drawn in `color` inside `box`.
    static void drawCross(QPainter& painter, const QRectF& box, const QColor& color, double lineWidth);
    static void drawArrowUp(QPainter& painter, const QRectF& box, const QColor& color, double lineWidth);
};

} // namespace tovrel
