/*
 * Draws card plates from a store of ready pictures. paint scales the painter for the hover lift,
 * then lays up to four pictures, one for each pairing of selected and hovered, with opacities that
 * follow the two amounts. picture finds each of them by a key made from size, look, colours and
 * inlay, and renders and keeps it on the first request.
 */
#include "Views/Library/CardPlate.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/SoftShadow.h"
#include "Views/Customize/StyleMotion.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tovrel {

const QPixmap& CardPlate::picture(QSize size, double radius, bool selected, bool hovering, const QPalette& pal, double pixelRatio,
                                  const Inlay* inlay) {
    const QColor fill = CustomizeTheme::quaternary(pal), line = CustomizeTheme::primary(pal), accent = pal.color(QPalette::Highlight);
    // Fractions are turned into whole steps so that equal looks compare equal: a radius of 12.5
    // gives 50, a pixel ratio of 1.25 gives 125. The colours are part of the key, so a palette
    // change that alters them leads to new pictures.
    const Key key{size.width(), size.height(), static_cast<int>(radius * 4), selected, hovering,
                  static_cast<int>(std::lround(pixelRatio * 100)), fill.rgba(), line.rgba(), accent.rgba(),
                  inlay ? inlay->key : 0, inlay ? static_cast<int>(std::lround(inlay->at.x() * 4)) : 0,
                  inlay ? static_cast<int>(std::lround(inlay->at.y() * 4)) : 0};
    if (auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    const auto look = CollectiblePlate::look(selected, hovering, true);
    // A 100 by 80 plate gets a 132 by 112 picture, which is 264 by 224 pixels at ratio 2.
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
        if (inlay && inlay->picture) p.drawPixmap(rect.topLeft() + inlay->at, inlay->picture());
    }
    return pictures_.emplace(key, QPixmap::fromImage(std::move(image))).first->second;
}

void CardPlate::paint(QPainter& p, const QRect& rect, double radius, double selection, double hover, const QPalette& pal,
                      double pixelRatio, const Inlay* inlay) {
    // A spring can overshoot to 1.05, which would make the weight of the unselected look negative.
    const double s = std::clamp(selection, 0.0, 1.0), h = std::clamp(hover, 0.0, 1.0);
    const double lift = CollectiblePlate::look(false, true, StyleMotion::systemReducesMotion()).scale - 1;
    const double scale = 1 + lift * h;
    const QPointF centre = QRectF(rect).center();
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    const QPoint at = rect.topLeft() - QPoint(shadowPad, shadowPad);
    // Each look weighted by how far the card is into it, laid over one another so that the
    // result is their weighted mean.
    const double weights[2][2] = {{(1 - s) * (1 - h), (1 - s) * h}, {s * (1 - h), s * h}};
    double laid = 0;
    const double opacity = p.opacity();
    for (int sel = 0; sel < 2; ++sel) {
        for (int hov = 0; hov < 2; ++hov) {
            const double w = weights[sel][hov];
            if (w <= 0) continue;
            laid += w;
            // With s at 0 and h at 0.25 the weights are 0.75 and 0.25: the first is drawn at 0.75
            // / 0.75 = 1, the second at 0.25 / 1 = 0.25, which leaves 0.75 of the first.
            p.setOpacity(opacity * w / laid);
            p.drawPixmap(at, picture(rect.size(), radius, sel == 1, hov == 1, pal, pixelRatio, inlay));
        }
    }
    // Only the opacity is put back; a caller that needs the old transform has to save and restore
    // it around this call.
    p.setOpacity(opacity);
}

} // namespace tovrel
