#include "Views/Library/CardPlate.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/SoftShadow.h"
#include "Views/Customize/StyleMotion.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace tovrel {

const QPixmap& CardPlate::shadow(QSize size, double cornerRadius, bool hovering, double pixelRatio) {
    const auto key = std::make_tuple(size.width(), size.height(), static_cast<int>(cornerRadius * 4), hovering,
                                     static_cast<int>(std::lround(pixelRatio * 100)));
    if (auto found = shadows_.find(key); found != shadows_.end()) return found->second;
    const QSize padded = size + QSize(2 * shadowPad, 2 * shadowPad);
    QImage image((QSizeF(padded) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const auto look = CollectiblePlate::look(false, hovering, true);
        paintSoftShadow(p, QRectF(shadowPad, shadowPad, size.width(), size.height()), cornerRadius, look.shadowBlur,
                        QPointF(0, look.shadowOffset), QColor::fromRgbF(0, 0, 0, static_cast<float>(look.shadowOpacity)));
    }
    return shadows_.emplace(key, QPixmap::fromImage(std::move(image))).first->second;
}

void CardPlate::paint(QPainter& p, const QRect& rect, double radius, bool selected, bool hovering, const QPalette& pal,
                      double pixelRatio) {
    const auto look = CollectiblePlate::look(selected, hovering, StyleMotion::systemReducesMotion());
    const QPointF centre = QRectF(rect).center();
    p.translate(centre);
    p.scale(look.scale, look.scale);
    p.translate(-centre);
    p.drawPixmap(rect.topLeft() - QPoint(shadowPad, shadowPad), shadow(rect.size(), radius, hovering, pixelRatio));
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::quaternary(pal), look.fillOpacity));
    p.drawRoundedRect(rect, radius, radius);
    const QColor accent = pal.color(QPalette::Highlight);
    if (look.accentTint > 0) {
        p.setBrush(CustomizeTheme::withOpacity(accent, look.accentTint));
        p.drawRoundedRect(rect, radius, radius);
    }
    // Stroked inside its edge.
    const double inset = look.borderWidth / 2;
    p.setPen(QPen(look.borderIsAccent ? accent : CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.09), look.borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

} // namespace tovrel
