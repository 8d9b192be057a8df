#pragma once

#include "Models/RopeSnapshot.h"
#include "Utilities/VectorImage.h"
#include "Views/Overlay/StandIns/RopeCanvasView.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace tovrel::test {

// The charm and canvas types the passes are built against until the real ones land.
using namespace tovrel::standin;

// A picture from tests/data/render.
inline std::shared_ptr<VectorImage> renderFixture(const std::string& name) {
    return std::make_shared<VectorImage>(VectorImage::Source::file(dataPath("render/" + name)));
}

inline const CharmPalette& testPalette() {
    static const CharmPalette palette = CharmPalette::derived({0.85, 0.35, 0.55, 1});
    return palette;
}

// A charm that is exactly its artwork.
class ArtworkCharm : public Charm {
public:
    explicit ArtworkCharm(CharmArtwork artwork, bool ownCord = false, CharmPalette palette = testPalette())
        : artwork_(std::move(artwork)), ownCord_(ownCord), palette_(palette) {}
    CharmPalette palette() const override { return palette_; }
    bool hangsByOwnCord() const override { return ownCord_; }
    CharmArtwork artwork() const override { return artwork_; }

private:
    CharmArtwork artwork_;
    bool ownCord_;
    CharmPalette palette_;
};

// An SVG charm with a hook and its connector.
class HookedCharm : public SVGCharm {
public:
    HookedCharm(CharmArtwork artwork, HookConnector connector, Rect body)
        : artwork_(std::move(artwork)), connector_{connector, body} {}
    CharmPalette palette() const override { return testPalette(); }
    CharmArtwork artwork() const override { return artwork_; }
    std::optional<Connector> connector() const override { return connector_; }

private:
    CharmArtwork artwork_;
    Connector connector_;
};

// A transparent premultiplied canvas of width × height points at `scale` pixels a point.
inline QImage canvasImage(int width, int height, double scale = 1) {
    QImage image(static_cast<int>(width * scale), static_cast<int>(height * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

// Draws into a fresh canvas with a drawing context made for the overlay.
inline QImage drawn(int width, int height, double scale, const std::function<void(DrawingContext&)>& draw) {
    QImage image = canvasImage(width, height, scale);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    DrawingContext context{painter, false, ArtworkUsage::overlay};
    draw(context);
    painter.end();
    return image;
}

// Premultiplied alpha at a point given in points.
inline int alphaAt(const QImage& image, Point p) {
    const double s = image.devicePixelRatio();
    const int x = static_cast<int>(std::floor(p.x * s)), y = static_cast<int>(std::floor(p.y * s));
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    return qAlpha(image.pixel(x, y));
}

inline bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

// A straight rope hanging from (cx, 0) with a charm of `radius` at (cx, cy).
inline RopeSnapshot hangingSnapshot(double cx, double cy, double radius, double angle = std::numbers::pi / 2) {
    RopeSnapshot snapshot;
    for (int i = 0; i <= 8; ++i) snapshot.points.push_back({cx, cy * i / 8.0});
    snapshot.charms.push_back({{cx, cy}, radius, angle, 0.9, cy - 0.9 * radius, cy - 0.9 * radius});
    return snapshot;
}

} // namespace tovrel::test
