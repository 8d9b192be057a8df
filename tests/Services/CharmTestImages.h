#pragma once

#include "Models/ProcessedCharmImage.h"
#include "Services/CharmImageProcessor.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <string>

namespace tovrel::test {

// A transparent square with an opaque disc of the colour in its middle.
inline QImage discImage(int side = 512, QColor colour = QColor(200, 40, 40), double diameter = 0.6) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double d = side * diameter;
    painter.drawEllipse(QRectF((side - d) / 2, (side - d) / 2, d, d));
    return image;
}

// What the studio hands the store for a picture.
inline ProcessedCharmImage processed(const QImage& image = discImage()) {
    const auto analysis = CharmImageProcessor::analyze(image);
    return ProcessedCharmImage{CharmImageProcessor::encodePNG(image), image.width(), analysis.metrics,
                               analysis.palette};
}

} // namespace tovrel::test
