#include "Views/Notifications/NotificationCardPainter.h"

#include "MenuBar/MenuBarIconArtwork.h"
#include "Views/Customize/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tovrel {

namespace {

QColor alpha(QColor color, double opacity) {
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
    painter.drawEllipse(box.adjusted(0.25, 0.25, -0.25, -0.25));
    NotificationCardPainter::drawArrowUp(painter, box.adjusted(9, 8, -9, -8), Qt::white, 2);
}

// The program's own mark for broadcasts: the tray glyph, white on the accent.
void drawProgramIcon(QPainter& painter, const QRectF& box, const QColor& accent, double scale) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(box, 7, 7);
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
    double arm = box.width() / 2;
    painter.drawPolyline(QPolygonF{QPointF(top.x() - arm, top.y() + arm), top, QPointF(top.x() + arm, top.y() + arm)});
    painter.restore();
}

QImage NotificationCardPainter::render(const NotificationCardLayout& l, const CardLook& look, CardGlass glass, double scale,
                                       const QPalette& palette) {
    const double m = kShadowMargin;
    QSizeF size(l.card.width() + 2 * m, l.card.height() + 2 * m);
    QImage image(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(m, m);
    const QRectF card = l.card;
    const double radius = NotificationCardLayout::kCornerRadius;
    const QColor accent = palette.color(QPalette::Highlight);
    const QColor primary = palette.color(QPalette::WindowText);
    const QColor secondary = alpha(primary, 0.62);

    if (glass != CardGlass::opaque) {
        paintSoftShadow(painter, card, radius, 1, QPointF(0, 0.5), alpha(Qt::black, 0.08));
        paintSoftShadow(painter, card, radius, 14, QPointF(0, 7), alpha(Qt::black, 0.13));
    }
    QPainterPath shape = roundedPath(card, radius);
    double fill = glass == CardGlass::opaque ? 1.0 : glass == CardGlass::tinted ? 0.85 : 0.6;
    painter.fillPath(shape, alpha(palette.color(QPalette::Window), fill));
    QLinearGradient sheen(card.topLeft(), QPointF(card.left(), card.center().y()));
    sheen.setColorAt(0, alpha(Qt::white, 0.10));
    sheen.setColorAt(1, alpha(Qt::white, 0));
    painter.fillPath(shape, sheen);
    QLinearGradient rim(card.topLeft(), card.bottomLeft());
    rim.setColorAt(0, alpha(Qt::white, 0.38));
    rim.setColorAt(1, alpha(Qt::white, 0.10));
    painter.setPen(QPen(QBrush(rim), 0.75));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(card.adjusted(0.375, 0.375, -0.375, -0.375), radius - 0.375));

    if (l.isBroadcast) {
        drawProgramIcon(painter, l.icon, accent, scale);
        drawText(painter, l.titleRect, l.titleFont, primary, l.title);
        drawText(painter, l.messageRect, l.messageFont, secondary, l.message);
    } else {
        drawBadge(painter, l.icon, accent);
        drawText(painter, l.titleRect, l.titleFont, primary, l.title, Qt::AlignLeft | Qt::AlignTop);
        drawText(painter, l.subtitleRect, l.subtitleFont, secondary, l.subtitle, Qt::AlignLeft | Qt::AlignTop);
        for (std::size_t i = 0; i < l.highlightRects.size(); ++i) {
            const QRectF& row = l.highlightRects[i];
            QFontMetricsF metrics(l.highlightFont);
            double baseline = row.top() + metrics.ascent();
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawEllipse(QRectF(NotificationCardLayout::kInsetX + 2, baseline + 1 - 4, 4, 4));
            drawText(painter, row, l.highlightFont, alpha(primary, 0.88), l.highlights[static_cast<int>(i)],
                     Qt::AlignLeft | Qt::AlignTop);
        }
        if (!l.caption.isEmpty())
            drawText(painter, l.captionRect, l.captionFont, secondary, l.caption, Qt::AlignLeft | Qt::AlignTop);
        if (l.progressBar) {
            QRectF bar = *l.progressBar;
            painter.setPen(Qt::NoPen);
            painter.setBrush(alpha(primary, 0.12));
            painter.drawRoundedRect(bar, 2, 2);
            painter.setBrush(accent);
            // Without a fraction, a segment stands for work of unknown length.
            QRectF done = l.progressFraction ? QRectF(bar.left(), bar.top(), bar.width() * *l.progressFraction, bar.height())
                                             : QRectF(bar.left() + bar.width() * 0.35, bar.top(), bar.width() * 0.3, bar.height());
            painter.drawRoundedRect(done, 2, 2);
        }
    }

    if (l.button != NotificationCardLayout::Button::none) {
        painter.save();
        QRectF button = l.buttonRect;
        if (look.buttonPressed) {
            painter.translate(button.center());
            painter.scale(0.97, 0.97);
            painter.translate(-button.center());
        }
        double opacity = look.buttonPressed ? 0.8 : look.buttonHovered ? 1.0 : 0.92;
        painter.setPen(Qt::NoPen);
        painter.setBrush(alpha(accent, opacity));
        painter.drawRoundedRect(button, 15, 15);
        painter.setPen(QPen(alpha(Qt::white, 0.2), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(button.adjusted(0.25, 0.25, -0.25, -0.25), 14.75, 14.75);
        drawText(painter, button, l.buttonFont, Qt::white, l.buttonTitle, Qt::AlignCenter);
        painter.restore();
    }

    if (l.close) {
        painter.save();
        painter.setOpacity(look.hovering ? 1.0 : 0.75);
        painter.setPen(Qt::NoPen);
        painter.setBrush(alpha(primary, look.hovering ? 0.10 : 0.06));
        painter.drawEllipse(*l.close);
        drawCross(painter, l.close->adjusted(6.75, 6.75, -6.75, -6.75), look.hovering ? primary : secondary, 1.6);
        painter.restore();
    }
    return image;
}

} // namespace tovrel
