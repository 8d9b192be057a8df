#pragma once

#include "Views/Notifications/NotificationCardLayout.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>

namespace tovrel {

// How the card's surface is made on this desktop.
enum class CardGlass {
    blurred,     // the compositor blurs behind (KWin): a light tint
    tinted,      // composited without blur: the window colour at about 85 %
    opaque,      // no compositor: opaque, no shadow, the window shaped to the card
};

// What moves on a card while it shows; everything else is drawn once.
struct NotificationCardLook {
    double hover = 0;            // the card's hover, 0…1 (eased)
    bool buttonHovered = false;
    bool buttonPressed = false;
    double press = 0;            // the button's press scale, 0…1 on a spring (may overshoot)
    QString captionFrom;         // the caption before a numeric change, while it runs
    double captionProgress = 1;  // 0…1 of that change
    double barPhase = 0;         // 0…1 of an indeterminate bar's cycle
    bool reducesMotion = false;  // changes fade in place instead of moving
};

// Draws a card once into an image (shadows included), which the panel then only moves. The
// parts that move by themselves (close button, button, caption, progress bar) are drawn over a
// base image, each into its own box, so a change redraws only that box.
class NotificationCardPainter {
public:
    // Room around the card for the soft shadow (14 points of blur, 7 down), points.
    static constexpr double kShadowMargin = 24;

    enum class Control { close, button, caption, bar };
    static constexpr Control kControls[] = {Control::close, Control::button, Control::caption, Control::bar};

    // The image for `layout` at `scale` device pixels per point; the card's top-left lies at
    // (kShadowMargin, kShadowMargin) points inside it.
    static QImage render(const NotificationCardLayout& layout, const NotificationCardLook& look, CardGlass glass,
                         double scale, const QPalette& palette);
    // The card without its controls.
    static QImage renderBase(const NotificationCardLayout& layout, CardGlass glass, double scale, const QPalette& palette);
    // Where a control draws, card points; empty when the card has none.
    static QRectF controlBox(const NotificationCardLayout& layout, Control control);
    // Draws one control in card points (the painter's origin at the card's top-left).
    static void paintControl(QPainter& painter, const NotificationCardLayout& layout, const NotificationCardLook& look,
                             Control control, const QPalette& palette);
    // The two glyphs of the card, drawn in `color` inside `box`.
    static void drawCross(QPainter& painter, const QRectF& box, const QColor& color, double lineWidth);
    static void drawArrowUp(QPainter& painter, const QRectF& box, const QColor& color, double lineWidth);
    // The caption while it changes from `from` to `to`: the characters they share stay, the
    // changed ones roll up out of the line while the new ones rise into it (`progress` 0…1).
    static void drawChangingText(QPainter& painter, const QRectF& line, const QFont& font, const QColor& color,
                                 const QString& from, const QString& to, double progress, bool reducesMotion);
};

} // namespace tovrel
