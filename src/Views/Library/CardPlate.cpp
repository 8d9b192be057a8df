#include "Views/Library/CardPlate.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/SoftShadow.h"
#include "Views/Customize/StyleMotion.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace tovrel {

const QPixmap& CardPlate::picture(QSize size, double radius, bool selected, bool hovering, const QPalette& pal, double pixelRatio) {
    const QColor fill = CustomizeTheme::quaternary(pal), line = CustomizeTheme::primary(pal), accent = pal.color(QPalette::Highlight);
    const Key key{size.width(), size.height(), static_cast<int>(radius * 4), selected, hovering,
                  static_cast<int>(std::lround(pixelRatio * 100)), fill.rgba(), line.rgba(), accent.rgba()};
    if (auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    const auto look = CollectiblePlate::look(selected, hovering, true);
    const QSize padded = size + QSize(2 * shadowPad, 2 * shadowPad);
    QImage image((QSizeF(padded) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF rect(shadowPad, shadowPad, size.width(), size.height());
        paintSoftShadow(p, rect, radius, look.shadowBlur, QPointF(0, look.shadowOffset),
                        QColor::fromRgbF(0, 0, 0, static_cast<float>(look.shadowOpacity)));
        p.setPen(Qt::NoPen);
        p.setBrush(CustomizeTheme::withOpacity(fill, look.fillOpacity));
        p.drawRoundedRect(rect, radius, radius);
        if (look.accentTint > 0) {
            p.setBrush(CustomizeTheme::withOpacity(accent, look.accentTint));
            p.drawRoundedRect(rect, radius, radius);
        }
        // Stroked inside its edge.
        const double inset = look.borderWidth / 2;
        p.setPen(QPen(look.borderIsAccent ? accent : CustomizeTheme::withOpacity(line, 0.09), look.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    return pictures_.emplace(key, QPixmap::fromImage(std::move(image))).first->second;
}

void CardPlate::paint(QPainter& p, const QRect& rect, double radius, bool selected, bool hovering, const QPalette& pal,
                      double pixelRatio) {
    const double scale = CollectiblePlate::look(selected, hovering, StyleMotion::systemReducesMotion()).scale;
    const QPointF centre = QRectF(rect).center();
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    p.drawPixmap(rect.topLeft() - QPoint(shadowPad, shadowPad), picture(rect.size(), radius, selected, hovering, pal, pixelRatio));
}

} // namespace tovrel
