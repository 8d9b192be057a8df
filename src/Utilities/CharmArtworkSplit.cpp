// The split of a vector picture: the rasters it reads, then the pure analysis.
#include "Utilities/CharmArtworkSplitter.h"
#include "Utilities/PixelMath.h"
#include "Utilities/RGBABitmapImage.h"
#include "Utilities/VectorImage.h"

#include <algorithm>

namespace tovrel {

namespace {

// Whole-picture rasters are this many pixels a side.
constexpr int kSplitSide = 320;

// The finer raster of the body's top, where the knot and hook are looked for.
struct TopWindow {
    QImage image;
    Rect region;
    double scale = 0; // pixels per unit
};

std::optional<TopWindow> topWindow(const VectorImage& picture, const Rect& body) {
    if (!(std::max(body.width, body.height) > 0) || !(body.width > 0)) return std::nullopt;
    // The body's full width, from a tenth of the unit square above its top down to its bottom.
    const double top = std::max(0.0, body.minY() - 0.1);
    const Rect region{body.minX(), top, body.width, body.maxY() - top};
    const double scale = std::min(640 / body.width, 1600.0);
    const int pixelWidth = std::max(8, roundToInt(region.width * scale));
    const int pixelHeight = std::max(8, roundToInt(region.height * scale));
    // Read once here; only the regions found are kept.
    auto image = picture.passingRaster(region, pixelWidth, pixelHeight);
    if (!image) return std::nullopt;
    return TopWindow{std::move(*image), region, pixelWidth / region.width};
}

} // namespace

std::optional<CharmArtworkRegions> CharmArtworkSplitter::split(const VectorImage& picture, int beadCount,
                                                               std::optional<int> bodyRun, bool cordDrawn,
                                                               bool hook) {
    const int run = bodyRun.value_or(beadCount);
    if (beadCount < 0 || run < beadCount) return std::nullopt;
    const auto content = picture.unitContentRect();
    if (!content) return std::nullopt;
    const auto image = picture.passingRaster(std::nullopt, kSplitSide, kSplitSide);
    if (!image) return std::nullopt;
    const auto raster = RGBABitmapImage::bitmap(*image);
    if (!raster) return std::nullopt;
    const auto parts = bodyAndBeads(*raster, content->width, beadCount, run, cordDrawn);
    if (!parts) return std::nullopt;

    CharmArtworkRegions regions{parts->body, parts->beads, std::nullopt, std::nullopt};
    if (const auto window = topWindow(picture, parts->body)) {
        if (const auto bitmap = RGBABitmapImage::bitmap(window->image))
            attach(regions, *bitmap, window->region, window->scale, hook);
    }
    return regions;
}

} // namespace tovrel
