/*
 * Fixes a widget at one unit thick, lets it stretch along its length, and fills it with the
 * palette's primary colour at 0.16 opacity on dark palettes and 0.11 on light ones.
 */
#include "Views/Customize/Hairline.h"

#include "Views/Customize/CustomizeTheme.h"

#include <QPainter>

namespace tovrel {

Hairline::Hairline(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Hairline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), CustomizeTheme::isDark(palette()) ? 0.16 : 0.11));
}

} // namespace tovrel
