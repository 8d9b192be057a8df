/*
 * Paints a notification card from a finished layout. renderBase makes the image and draws what
 * does not depend on the look: shadows, glass, icon and fixed texts. paintControl draws one
 * changing part, such as the close circle or the bar, and render puts all of them over the base.
 * Since the base takes no hover, press or progress, it can be reused while controls are redrawn.
 * Coordinates are the card's own, so a painter on the image must first be moved by kShadowMargin.
 */
#include "Views/Notifications/NotificationCardPainter.h"

#include "MenuBar/MenuBarIconArtwork.h"
#include "Views/Customize/SoftShadow.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrel {

namespace {

QColor alpha(QColor color, double opacity) {
    // Multiplies the colour's own alpha instead of replacing it, so a half-clear colour at 0.5
    // ends at a quarter.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void drawText(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color, const QString& text,
              int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap) {
    // Font and pen are set before the save, so they stay on the painter after the call; the clip
    // alone is undone.
    painter.setFont(font);
    painter.setPen(color);
    painter.save();
    painter.setClipRect(rect); // a sixth line never shows
    painter.drawText(rect, flags, text);
    painter.restore();
}

void drawBadge(QPainter& painter, const QRectF& box, const QColor& tint) {
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, alpha(tint, 0.95));
    fill.setColorAt(1, alpha(tint, 0.7));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(box);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(alpha(Qt::white, 0.25), 0.5));
    // The inset is half the pen's width, which keeps the ring inside the disc.
    painter.drawEllipse(box.adjusted(0.25, 0.25, -0.25, -0.25));
    // In a 30 × 30 box the arrow gets 12 × 14.
    NotificationCardPainter::drawArrowUp(painter, box.adjusted(9, 8, -9, -8), Qt::white, 2);
}

// The program's own mark for broadcasts: the tray glyph, white on the accent.
void drawProgramIcon(QPainter& painter, const QRectF& box, const QColor& accent, double scale) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(box, 7, 7);
    // The glyph is rendered at device resolution, 44 pixels at scale 2, so it stays sharp when
    // drawn 22 points wide.
    int pixels = static_cast<int>(std::lround(22 * scale));
    QImage glyph = MenuBarIconArtwork::render(true, pixels, Qt::white);
    painter.drawImage(QRectF(box.center() - QPointF(11, 11), QSizeF(22, 22)), glyph);
}

} // namespace

void NotificationCardPainter::drawCross(QPainter& painter, const QRectF& box, const QColor& color, double lineWidth) {
    painter.save();
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    painter.restore();
}

void NotificationCardPainter::drawArrowUp(QPainter& painter, const QRectF& box, const QColor& color, double lineWidth) {
    painter.save();
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPointF top(box.center().x(), box.top());
    painter.drawLine(top, QPointF(top.x(), box.bottom()));
    // Each arm goes as far down as it goes out, which gives a 45° head: 6 by 6 in a box 12 wide.
    double arm = box.width() / 2;
    painter.drawPolyline(QPolygonF{QPointF(top.x() - arm, top.y() + arm), top, QPointF(top.x() + arm, top.y() + arm)});
    painter.restore();
}

namespace {

// secondary is computed from primary, so primary must stay declared before it: members are
// initialised in declaration order.
struct Colors {
    QColor accent, primary, secondary;
    explicit Colors(const QPalette& palette)
        : accent(palette.color(QPalette::Highlight)), primary(palette.color(QPalette::WindowText)),
          secondary(alpha(primary, 0.62)) {}
};

// Blends each channel, alpha included, in a straight line: t of 0 gives a, 1 gives b.
QColor mix(const QColor& a, const QColor& b, double t) {
    auto lerp = [t](float x, float y) { return x + static_cast<float>(t) * (y - x); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

double surfaceOpacity(CardGlass glass) {
    switch (glass) {
    case CardGlass::opaque: return 1.0;
    case CardGlass::tinted: return 0.85;
    case CardGlass::blurred: return 0.6; // the blur behind does the rest
    }
    // Reached for a value outside the enum, which is then painted solid.
    return 1.0;
}

void paintBar(QPainter& painter, const NotificationCardLayout& l, const NotificationCardLook& look, const Colors& c) {
    QRectF bar = *l.progressBar;
    painter.setPen(Qt::NoPen);
    painter.setBrush(alpha(c.primary, 0.12));
    painter.drawRoundedRect(bar, 2, 2);
    painter.setBrush(c.accent);
    if (l.progressFraction) {
        // A fraction of 0.25 fills 66 of a 264 wide bar.
        painter.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * *l.progressFraction, bar.height()), 2, 2);
        return;
    }
    // Work of unknown length: a segment runs along the track, or, with motion reduced, rests in
    // the middle and breathes.
    const double segment = bar.width() * 0.3;
    QPainterPath track;
    track.addRoundedRect(bar, 2, 2);
    painter.save();
    // The clip gives the segment the track's rounded ends as it enters and leaves.
    painter.setClipPath(track);
    if (look.reducesMotion) {
        // Opacity goes from 1.0 at phase 0 to 0.3 at 0.5 and back to 1.0 at 1, so the cycle
        // repeats without a jump.
        painter.setOpacity(0.65 + 0.35 * std::cos(2 * std::numbers::pi * look.barPhase));
        painter.drawRoundedRect(QRectF(bar.center().x() - segment / 2, bar.top(), segment, bar.height()), 2, 2);
    } else {
        // At phase 0 the segment lies just left of the track and at 1 just right of it, so the
        // restart is not seen. For a bar 264 wide the segment is 79.2, and at 0.5 it starts at
        // 92.4, the exact middle.
        double left = bar.left() - segment + look.barPhase * (bar.width() + segment);
        painter.drawRoundedRect(QRectF(left, bar.top(), segment, bar.height()), 2, 2);
    }
    painter.restore();
}

void paintButton(QPainter& painter, const NotificationCardLayout& l, const NotificationCardLook& look, const Colors& c) {
    painter.save();
    QRectF button = l.buttonRect;
    double scale = 1 - 0.03 * look.press;
    if (scale != 1) {
        // Scaling works about the origin, so the centre is moved there and back; a full press
        // shrinks the button to 0.97 in place.
        painter.translate(button.center());
        painter.scale(scale, scale);
        painter.translate(-button.center());
    }
    // Pressed wins over hovered, as a button being pressed is usually under the pointer too.
    double opacity = look.buttonPressed ? 0.8 : look.buttonHovered ? 1.0 : 0.92;
    painter.setPen(Qt::NoPen);
    painter.setBrush(alpha(c.accent, opacity));
    // A radius of 15 is half the layout's button height of 30, which makes the ends round.
    painter.drawRoundedRect(button, 15, 15);
    painter.setPen(QPen(alpha(Qt::white, 0.2), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(button.adjusted(0.25, 0.25, -0.25, -0.25), 14.75, 14.75);
    drawText(painter, button, l.buttonFont, Qt::white, l.buttonTitle, Qt::AlignCenter);
    painter.restore();
}

void paintClose(QPainter& painter, const NotificationCardLayout& l, const NotificationCardLook& look, const Colors& c) {
    const double h = std::clamp(look.hover, 0.0, 1.0);
    painter.save();
    // This multiplies with the brush's alpha, so the circle and the cross both strengthen with
    // hover.
    painter.setOpacity(0.75 + 0.25 * h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(alpha(c.primary, 0.06 + 0.04 * h));
    painter.drawEllipse(*l.close);
    // Takes the 20 point circle down to a cross 6.5 wide.
    NotificationCardPainter::drawCross(painter, l.close->adjusted(6.75, 6.75, -6.75, -6.75), mix(c.secondary, c.primary, h),
                                       1.6);
    painter.restore();
}

} // namespace

// Moves one line from an old text to a new one, animating just the part that differs. From
// "Downloading 9%" to "Downloading 10%" the head and the "%" are shared, and "9" gives way to
// "10".
void NotificationCardPainter::drawChangingText(QPainter& painter, const QRectF& line, const QFont& font,
                                               const QColor& color, const QString& from, const QString& to,
                                               double progress, bool reducesMotion) {
    const double t = std::clamp(progress, 0.0, 1.0);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    if (t >= 1 || from == to) {
        drawText(painter, line, font, color, to, flags);
        return;
    }
    // What both texts share at the front and at the back stays put.
    qsizetype prefix = 0;
    while (prefix < from.size() && prefix < to.size() && from[prefix] == to[prefix]) ++prefix;
    // Stops where the prefix ends, so no character counts twice. From "11" to "111" the prefix
    // takes both, the suffix stays 0 and the new middle is one "1".
    qsizetype suffix = 0;
    while (suffix < from.size() - prefix && suffix < to.size() - prefix &&
           from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix])
        ++suffix;
    const QString head = to.left(prefix), tail = to.right(suffix);
    const QString oldMiddle = from.mid(prefix, from.size() - prefix - suffix);
    const QString newMiddle = to.mid(prefix, to.size() - prefix - suffix);
    QFontMetricsF metrics(font);
    const double x0 = line.left();
    const double headWidth = metrics.horizontalAdvance(head);
    const double oldWidth = metrics.horizontalAdvance(oldMiddle), newWidth = metrics.horizontalAdvance(newMiddle);
    // With motion reduced the middles cross-fade without moving up.
    const double rise = reducesMotion ? 0 : line.height() * 0.7;
    painter.save();
    painter.setClipRect(line);
    painter.setFont(font);
    painter.setPen(color);
    // Drawing text at a point places its baseline there, not its top.
    const double baseline = line.top() + metrics.ascent();
    painter.drawText(QPointF(x0, baseline), head);
    painter.setOpacity(1 - t);
    // The old middle leaves upwards while the new one rises from below and lands on the baseline
    // at t = 1.
    painter.drawText(QPointF(x0 + headWidth, baseline - rise * t), oldMiddle);
    painter.setOpacity(t);
    painter.drawText(QPointF(x0 + headWidth, baseline + rise * (1 - t)), newMiddle);
    painter.setOpacity(1);
    // The tail slides from the end of the old middle to the end of the new: with widths 8 and 16
    // it sits 12 past the head at t = 0.5.
    painter.drawText(QPointF(x0 + headWidth + oldWidth + (newWidth - oldWidth) * t, baseline), tail);
    painter.restore();
}

// An empty rectangle means the card lacks that control. The caption's box is not enlarged like the
// others, as its text is clipped to captionRect.
QRectF NotificationCardPainter::controlBox(const NotificationCardLayout& l, Control control) {
    switch (control) {
    case Control::close: return l.close ? l.close->adjusted(-1, -1, 1, 1) : QRectF();
    case Control::button:
        return l.button != NotificationCardLayout::Button::none ? l.buttonRect.adjusted(-1, -1, 1, 1) : QRectF();
    case Control::caption: return l.caption.isEmpty() ? QRectF() : l.captionRect;
    case Control::bar: return l.progressBar ? l.progressBar->adjusted(-1, -1, 1, 1) : QRectF();
    }
    return {};
}

void NotificationCardPainter::paintControl(QPainter& painter, const NotificationCardLayout& l,
                                           const NotificationCardLook& look, Control control, const QPalette& palette) {
    // Also guards the painters below, which dereference the optional close and progressBar
    // unchecked.
    if (controlBox(l, control).isEmpty()) return;
    Colors c(palette);
    switch (control) {
    case Control::close: paintClose(painter, l, look, c); break;
    case Control::button: paintButton(painter, l, look, c); break;
    case Control::caption:
        // With no earlier caption the progress counts as 1, so the text appears at once.
        drawChangingText(painter, l.captionRect, l.captionFont, c.secondary, look.captionFrom, l.caption,
                         look.captionFrom.isEmpty() ? 1 : look.captionProgress, look.reducesMotion);
        break;
    case Control::bar: paintBar(painter, l, look, c); break;
    }
}

QImage NotificationCardPainter::render(const NotificationCardLayout& l, const NotificationCardLook& look, CardGlass glass,
                                       double scale, const QPalette& palette) {
    QImage image = renderBase(l, glass, scale, palette);
    // A new painter starts from defaults, so the hints and the shift that renderBase used are set
    // again.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(kShadowMargin, kShadowMargin);
    for (Control control : kControls) paintControl(painter, l, look, control, palette);
    return image;
}

QImage NotificationCardPainter::renderBase(const NotificationCardLayout& l, CardGlass glass, double scale,
                                           const QPalette& palette) {
    const double m = kShadowMargin;
    QSizeF size(l.card.width() + 2 * m, l.card.height() + 2 * m);
    // Rounds up so that part of a pixel does not cut the edge: 100.2 points at scale 2 need 201
    // pixels.
    QImage image(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    // Has to be set before the painter is made; from then on drawing is in points, not pixels.
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised pixels, and the margin must start out clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(m, m);
    const QRectF card = l.card;
    const double radius = NotificationCardLayout::kCornerRadius;
    const Colors c(palette);

    // An opaque card gets no shadow, so its margin stays fully transparent.
    if (glass != CardGlass::opaque) {
        paintSoftShadow(painter, card, radius, 1, QPointF(0, 0.5), alpha(Qt::black, 0.08));
        paintSoftShadow(painter, card, radius, 14, QPointF(0, 7), alpha(Qt::black, 0.13));
    }
    QPainterPath shape = roundedPath(card, radius);
    painter.fillPath(shape, alpha(palette.color(QPalette::Window), surfaceOpacity(glass)));
    // Ends at the card's middle; past its last stop a gradient keeps that colour, here fully
    // clear, so the lower half gets no sheen.
    QLinearGradient sheen(card.topLeft(), QPointF(card.left(), card.center().y()));
    sheen.setColorAt(0, alpha(Qt::white, 0.10));
    sheen.setColorAt(1, alpha(Qt::white, 0));
    painter.fillPath(shape, sheen);
    QLinearGradient rim(card.topLeft(), card.bottomLeft());
    rim.setColorAt(0, alpha(Qt::white, 0.38));
    rim.setColorAt(1, alpha(Qt::white, 0.10));
    painter.setPen(QPen(QBrush(rim), 0.75));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 0.75 pen, with the radius reduced to match, so the rim does not spill
    // outside the shape.
    painter.drawPath(roundedPath(card.adjusted(0.375, 0.375, -0.375, -0.375), radius - 0.375));

    if (l.isBroadcast) {
        drawProgramIcon(painter, l.icon, c.accent, scale);
        drawText(painter, l.titleRect, l.titleFont, c.primary, l.title);
        // Wraps the full message again into a rectangle sized for the lines kept; the clip in
        // drawText cuts off the rest.
        drawText(painter, l.messageRect, l.messageFont, c.secondary, l.message);
    } else {
        drawBadge(painter, l.icon, c.accent);
        // These flags leave out word wrap, since the layout gave the title and subtitle one line
        // each.
        drawText(painter, l.titleRect, l.titleFont, c.primary, l.title, Qt::AlignLeft | Qt::AlignTop);
        drawText(painter, l.subtitleRect, l.subtitleFont, c.secondary, l.subtitle, Qt::AlignLeft | Qt::AlignTop);
        // Relies on make adding one highlight text for each rectangle.
        for (std::size_t i = 0; i < l.highlightRects.size(); ++i) {
            const QRectF& row = l.highlightRects[i];
            QFontMetricsF metrics(l.highlightFont);
            double baseline = row.top() + metrics.ascent();
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.accent);
            // The dot spans x 18 to 22 and reaches from 3 above the baseline to 1 below; the text
            // starts at x 30.
            painter.drawEllipse(QRectF(NotificationCardLayout::kInsetX + 2, baseline + 1 - 4, 4, 4));
            drawText(painter, row, l.highlightFont, alpha(c.primary, 0.88), l.highlights[static_cast<int>(i)],
                     Qt::AlignLeft | Qt::AlignTop);
        }
    }
    return image;
}

} // namespace tovrel
