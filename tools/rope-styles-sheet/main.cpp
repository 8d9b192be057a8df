// The shipped default charm hanging on each of the nine rope styles, side by side.
#include "Models/CharmID.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Physics/RopeCurve.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace tovrel;

namespace {

// Renders a PNG sheet with one column per rope style. main picks one charm, then for each style
// has canvasFor fill a fresh canvas, paints it into a translated, clipped column and writes the
// style's name beneath. The curve and charm stay the same across columns, so only the style
// differs. Sizes here are logical units, which kScale turns into pixels.
constexpr double kColumn = 120, kHeight = 296, kLabel = 22, kScale = 2;

RopeCanvasView canvasFor(RopeStyle style, const CharmRef& charm) {
    RopeCanvasView canvas;
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        // Sideways drift grows with t squared, so the rope leaves the top vertically and bends
        // towards its end, running from (60, 6) to (74, 236). A radius of 38 there reaches x = 112
        // and y = 274, inside the 120 by 296 column.
        canvas.snapshot.points.push_back({kColumn / 2 + 14 * t * t, 6 + 230 * t});
    }
    const RopeCurve curve(canvas.snapshot.points, canvas.snapshot.points.back(), 4);
    const Point centre = canvas.snapshot.points.back();
    const double radius = 38, inset = charm->metrics().knotInset;
    // The direction from this entry point to the centre sets the charm's angle, so it follows the
    // rope's final slope; a vertical rope would give pi/2.
    const double entry = curve.arcEnteringCircle(centre, radius * inset);
    const Point at = curve.point(entry);
    canvas.snapshot.charms = {{centre, radius, std::atan2(centre.y - at.y, centre.x - at.x), inset, entry, entry}};
    canvas.charmSlots = {{CharmLayer(charm, std::nullopt, 1, 1)}};
    canvas.ropeAppearance = appearance(style);
    canvas.ropeStyleLayers = {{style, 1}};
    canvas.artworkUsage = ArtworkUsage::overlay;
    return canvas;
}

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    if (argc != 2) {
        std::fprintf(stderr, "usage: rope_styles_sheet <output.png>\n");
        return 2;
    }
    // Qt chooses its platform plugin while QGuiApplication is constructed, so this must come
    // first. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const CharmRef charm = BuiltInCharms::charm(*CharmID::shipped().kind());
    const auto styles = allCases<RopeStyle>();
    QImage sheet(static_cast<int>(kColumn * styles.size() * kScale), static_cast<int>((kHeight + kLabel) * kScale),
                 QImage::Format_ARGB32_Premultiplied);
    // Nine styles give 2160 by 636 pixels, painted as 1080 by 318 logical units.
    sheet.setDevicePixelRatio(kScale);
    sheet.fill(QColor(42, 47, 58));
    QPainter painter(&sheet);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // Without the matching restore, translations would add up and put the third column at 360
        // instead of 240.
        painter.save();
        painter.translate(kColumn * static_cast<double>(i), 0);
        painter.setClipRect(QRectF(0, 0, kColumn, kHeight + kLabel));
        canvasFor(styles[i], charm).draw(painter, QSizeF(kColumn, kHeight));
        painter.setPen(QColor(230, 232, 238));
        painter.setFont(QFont(QString(), 9));
        painter.drawText(QRectF(0, kHeight, kColumn, kLabel), Qt::AlignCenter,
                         QString::fromUtf8(displayName(styles[i]).data(), static_cast<int>(displayName(styles[i]).size())));
        painter.restore();
    }
    painter.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "rope_styles_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
