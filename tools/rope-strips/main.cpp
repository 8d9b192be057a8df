// Draws one vertical repeat of each chain style: a face-on link (two side rails around an open
// middle) between the halves of two edge-on joining links, shaded from the style's palette.
#include "Models/RopeStyle.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"
#include "Views/Overlay/RopeAppearance.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace tovrel;

namespace {

// Picture pixels of one repeat. The picture's centre column is column width / 2.
constexpr int kWidth = 25;
constexpr int kHeight = 40;      // two link pitches
constexpr double kWire = 6;      // wire thickness
constexpr double kFaceWidth = 20; // outer width of a face-on link
constexpr double kLinkLength = 32; // outer length of every link
constexpr int kSupersample = 4;

QColor colour(const CharmColor& c, double alpha = 1) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(alpha));
}

QPainterPath stadium(double cx, double cy, double width, double length) {
    QPainterPath path;
    path.addRoundedRect(QRectF(cx - width / 2, cy - length / 2, width, length), width / 2, width / 2);
    return path;
}

// An edge-on link: a rounded bar shaded like a cylinder lit from the upper left.
void drawEdgeOn(QPainter& p, const CharmPalette& palette, double cx, double cy) {
    const QRectF bar(cx - kWire / 2, cy - kLinkLength / 2, kWire, kLinkLength);
    QLinearGradient across(bar.left(), 0, bar.right(), 0);
    across.setColorAt(0.0, colour(palette.deep));
    across.setColorAt(0.3, colour(palette.light));
    across.setColorAt(0.55, colour(palette.primary));
    across.setColorAt(1.0, colour(palette.deep));
    QPainterPath body;
    body.addRoundedRect(bar, kWire / 2, kWire / 2);
    p.fillPath(body, across);
    // The inner gap of the link, seen edge-on, as a dark seam down the middle.
    QPen seam(colour(palette.deep, 0.55), 0.7);
    p.setPen(seam);
    p.drawLine(QPointF(cx + 0.4, cy - kLinkLength / 2 + kWire), QPointF(cx + 0.4, cy + kLinkLength / 2 - kWire));
}

// A face-on link: an oval ring with a bevelled look.
void drawFaceOn(QPainter& p, const CharmPalette& palette, double cx, double cy) {
    QPainterPath ring = stadium(cx, cy, kFaceWidth, kLinkLength)
                            .subtracted(stadium(cx, cy, kFaceWidth - 2 * kWire, kLinkLength - 2 * kWire));
    QLinearGradient diagonal(cx - kFaceWidth / 2, cy - kLinkLength / 2, cx + kFaceWidth / 2, cy + kLinkLength / 2);
    diagonal.setColorAt(0.0, colour(palette.light));
    diagonal.setColorAt(0.35, colour(palette.primary));
    diagonal.setColorAt(0.7, colour(palette.secondary));
    diagonal.setColorAt(1.0, colour(palette.deep));
    p.fillPath(ring, diagonal);
    // Round the wire: dark at both edges, bright along the middle of the upper left.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour(palette.deep, 0.7), 0.8));
    p.drawPath(ring);
    QPainterPath crest = stadium(cx, cy, kFaceWidth - kWire, kLinkLength - kWire);
    p.save();
    p.setClipRect(QRectF(cx - kFaceWidth, cy - kLinkLength, kFaceWidth, kLinkLength * 1.15));
    p.setPen(QPen(colour(palette.light, 0.75), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(crest);
    p.restore();
    p.setPen(QPen(colour(palette.deep, 0.35), 1.0));
    p.save();
    p.setClipRect(QRectF(cx, cy - kLinkLength * 0.1, kFaceWidth, kLinkLength));
    p.drawPath(crest);
    p.restore();
}

QImage chainRepeat(const CharmPalette& palette) {
    QImage big(kWidth * kSupersample, kHeight * kSupersample, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kSupersample, kSupersample);
    const double cx = kWidth / 2 + 0.5;
    // The joining links sit on the repeat's seam, so the picture tiles without a break.
    drawEdgeOn(p, palette, cx, 0);
    drawEdgeOn(p, palette, cx, kHeight);
    drawFaceOn(p, palette, cx, kHeight / 2.0);
    p.end();
    return big.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    if (argc != 2) {
        std::fprintf(stderr, "usage: rope_strips <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const RopeStyle style : {RopeStyle::goldChain, RopeStyle::silverChain}) {
        const std::filesystem::path file = folder / (std::string(rawValue(style)) + ".png");
        if (!chainRepeat(appearance(style).palette).save(QString::fromStdString(file.string()), "PNG")) {
            std::fprintf(stderr, "rope_strips: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
