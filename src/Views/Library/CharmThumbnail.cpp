#include "Views/Library/CharmThumbnail.h"

#include "Platform/ExecutableResourceFolder.h"
#include "Views/Overlay/CharmView.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace tovrel {

QString CharmThumbnail::previewFileName(CharmKind kind) {
    return QStringLiteral("charm-preview-%1.png").arg(QString::fromUtf8(rawValue(kind).data(), qsizetype(rawValue(kind).size())));
}

QPixmap CharmThumbnail::pixmap(const CharmID& id, const Charm& charm, double side, double pixelRatio, bool dark) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * pixelRatio)));
    const std::string key = id.storageValue() + '/' + std::to_string(pixels) + (dark ? "/dark" : "");
    if (auto found = pixmaps_.find(key); found != pixmaps_.end()) return found->second;

    QImage image;
    // A built-in charm shows its shipped preview in either look, scaled down for smaller sizes;
    // drawing 161 vector charms live would stall the window's first paint.
    if (!id.isCustom() && pixels <= previewPixels && charm.id() == id) {
        const auto file = ExecutableResourceFolder().file("CharmPreviews/" + previewFileName(*id.kind()).toStdString());
        if (image.load(QString::fromStdString(file.string())) && pixels != image.width())
            image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull()) {
        image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        CharmView::paint(painter, charm, QSizeF(pixels, pixels), mountInset, dark);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmaps_.emplace(key, pixmap);
    return pixmap;
}

} // namespace tovrel
