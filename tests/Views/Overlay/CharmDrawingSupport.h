#pragma once

#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/MeasuredAnchors.h"
#include "Models/Charms/SVGCharm.h"
#include "Models/RopeSnapshot.h"
#include "Utilities/VectorImage.h"
#include "Views/Overlay/RopeCanvasView.h"
#include "DrawingTestSupport.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace tovrel::test {

// A picture from tests/data/render (found from the source tree, so benchmarks can use it too).
inline std::shared_ptr<VectorImage> renderFixture(const std::string& name) {
    const auto file = std::filesystem::path(TOVREL_SOURCE_DIR) / "tests/data/render" / name;
    return std::make_shared<VectorImage>(VectorImage::Source::file(file));
}

inline const CharmPalette& testPalette() {
    static const CharmPalette palette = CharmPalette::derived({0.85, 0.35, 0.55, 1});
    return palette;
}

// A charm that is exactly its artwork.
class ArtworkCharm : public Charm, public std::enable_shared_from_this<ArtworkCharm> {
public:
    explicit ArtworkCharm(CharmArtwork artwork, bool ownCord = false, CharmPalette palette = testPalette())
        : artwork_(std::move(artwork)), ownCord_(ownCord), palette_(palette) {}
    CharmID id() const override { return CharmID::builtIn(CharmKind::circle); }
    std::string displayName() const override { return "Test Charm"; }
    std::string symbolName() const override { return "circle.fill"; }
    CharmMetrics metrics() const override { return CharmMetrics::standard(); }
    CharmPalette palette() const override { return palette_; }
    bool hangsByOwnCord() const override { return ownCord_; }
    std::optional<Point> ropeLeavesOffset() const override { return leaves_; }
    CharmArtwork artwork() const override { return artwork_; }

    // Where the cord below leaves the charm, in charm radii from its centre.
    std::shared_ptr<ArtworkCharm> leavingAt(Point offset) {
        leaves_ = offset;
        return std::static_pointer_cast<ArtworkCharm>(shared_from_this());
    }

private:
    CharmArtwork artwork_;
    bool ownCord_;
    CharmPalette palette_;
    std::optional<Point> leaves_;
};

// A built-in hooked charm over a fixture picture; its connector comes from the picture's hook.
inline std::shared_ptr<SVGCharm> hookedCharm(const std::string& fixture, double mass,
                                             CharmKind kind = static_cast<CharmKind>(8)) {
    const CollectionCharmCatalog::Entry row{kind,          fixture,           mass, 0.126, testPalette(),
                                            CharmSound::bell, 0, 0, false, false};
    return std::make_shared<SVGCharm>(row, renderFixture(fixture));
}

// The worked connector of a medium charm: a hook eye at 0.07 on the centre line 0.5 over a
// body of 0.7 × 0.7, which gives the ring (0.46, −0.039333, 0.08, 0.133333).
inline HookConnector workedConnector(HookConnector::Weight weight = HookConnector::Weight::medium) {
    return HookConnector({0.05, 0.07, 0.35, 0.5, 0.05}, Rect{0.15, 0.15, 0.7, 0.7}, weight);
}

// Draws into a fresh canvas with a drawing context made for the overlay.
inline QImage drawn(int width, int height, double scale, const std::function<void(DrawingContext&)>& draw) {
    QImage image = blankCanvas(width, height, scale);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    DrawingContext context{painter, false, ArtworkUsage::overlay};
    draw(context);
    painter.end();
    return image;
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
