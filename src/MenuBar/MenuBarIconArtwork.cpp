/*
 * Draws the tray glyph in one colour from the measures in MenuBarIconGeometry and gathers its
 * pixel sizes into one icon per combination of overlay state and colour scheme.
 */
#include "MenuBar/MenuBarIconArtwork.h"

#include "MenuBar/MenuBarIconGeometry.h"

#include <QPainter>
#include <QPixmap>

namespace tovrel {

QColor MenuBarIconArtwork::color(bool darkScheme) {
    return darkScheme ? QColor(0xee, 0xee, 0xee) : QColor(0x2e, 0x2e, 0x2e);
}

QImage MenuBarIconArtwork::render(bool showing, int pixels, QColor color) {
    namespace G = MenuBarIconGeometry;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, drawing is in canvas units: at 36 pixels the 18-unit canvas is scaled by 2.
    painter.scale(pixels / G::canvas, pixels / G::canvas);
    // The highest bead ends at -2.343, so the height is 3.543 and the scale 16.5 / 3.543, about
    // 4.66. The ring's centre then lies near y = 12.13, below the middle, which leaves room for
    // the beads above it.
    const double s = G::scale();
    const QPointF center(G::centerX, G::centerY());
    QPen pen(color, G::lineWidth * s);
    auto fill = [&](QPointF at, double radius) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(at, radius, radius);
    };
    auto stroke = [&](QPointF at, double radius) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, radius, radius);
    };
    for (const G::Bead& bead : G::beads) fill(center + QPointF(0, bead.centerY * s), bead.radius * s);
    stroke(center + QPointF(0, G::loopCenterY * s), G::loopRadius * s);
    stroke(center, s);
    stroke(center, G::innerRingRadius * s);
    // The empty dot's outline reaches half a line width past its radius, to 0.37, and still clears
    // the inner ring's inner edge at 0.46.
    if (showing)
        fill(center, G::dotRadius * s);
    else
        stroke(center, G::dotRadius * s);
    return image;
}

QIcon MenuBarIconArtwork::icon(bool showing, bool darkScheme) {
    // Each variant is drawn once per process; a change of state only picks another.
    static QIcon made[2][2];
    // A reference, so that the pixmaps added below stay in the cache; hidden on a dark scheme is
    // made[0][1].
    QIcon& icon = made[showing][darkScheme];
    if (icon.isNull()) {
        for (const int pixels : kPixelSizes)
            icon.addPixmap(QPixmap::fromImage(render(showing, pixels, color(darkScheme))));
    }
    return icon;
}

QString MenuBarIconArtwork::accessibilityLabel(bool showing) {
    return showing ? QStringLiteral("Tovrel, overlay visible") : QStringLiteral("Tovrel, overlay hidden");
}

} // namespace tovrel
