// Ink along a picture's hanging axis, with the process-wide cache of axis runs.
#include "Utilities/InkRuns.h"
#include "Utilities/PixelMath.h"
#include "Utilities/RGBABitmapImage.h"
#include "Utilities/VectorImage.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tovrel {

namespace {

// The picture by serial number (addresses are reused after a free), the body and x exactly.
struct AxisKey {
    // The picture's serial_. An entry can outlive its picture, but no later picture gets the same
    // serial, so a stale entry is never returned for another one.
    std::uint64_t image = 0;
    double minX = 0;
    double minY = 0;
    double width = 0;
    double height = 0;
    double x = 0;
    friend bool operator==(const AxisKey&, const AxisKey&) = default;
};

// Folds the five doubles into the serial's hash one after another. The order counts, so bodies
// that differ only by swapping minX and minY normally land in different buckets.
struct AxisKeyHash {
    std::size_t operator()(const AxisKey& key) const {
        std::size_t seed = std::hash<std::uint64_t>{}(key.image);
        for (double v : {key.minX, key.minY, key.width, key.height, key.x})
            seed ^= std::hash<double>{}(v) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// Goes through raster() in the light appearance, untinted, so the strip is kept among the
// picture's interface rasters and purgeInterfaceRasters() drops it. None when the raster cannot be
// made.
std::optional<RGBABitmap> bandBitmap(const VectorImage& picture, const Rect& band, int pixelWidth,
                                     int pixelHeight) {
    const auto image =
        picture.raster(band, pixelWidth, pixelHeight, false, std::nullopt, ArtworkUsage::interface);
    if (!image) return std::nullopt;
    return RGBABitmapImage::bitmap(*image);
}

} // namespace

// Shared by all pictures under its own lock, separate from each picture's lock_. AxisRuns is
// private to VectorImage, hence a nested type.
struct VectorImage::AxisCache {
    std::mutex lock;
    std::unordered_map<AxisKey, std::optional<AxisRuns>, AxisKeyHash> entries; // misses are kept as none
};

VectorImage::AxisCache& VectorImage::axisCache() {
    static AxisCache cache;
    return cache;
}

void VectorImage::resetAxisRunCache() {
    AxisCache& cache = axisCache();
    std::lock_guard guard(cache.lock);
    cache.entries.clear();
}

// Looks up, measures and stores in three steps, and holds the cache lock only for the first and
// last. Two threads may therefore measure the same key at once; both read the same picture, so the
// later store changes nothing. First and last run come from one scan, which lets axisInkRun() and
// axisInkLastRun() share an entry.
std::optional<VectorImage::AxisRuns> VectorImage::axisRuns(const Rect& body, double x) const {
    // A NaN key would never be found again, and the cache would grow with every call.
    if (!finite(body) || !std::isfinite(x)) return std::nullopt;
    const AxisKey key{serial_, body.x, body.y, body.width, body.height, x};
    AxisCache& cache = axisCache();
    {
        std::lock_guard guard(cache.lock);
        if (const auto it = cache.entries.find(key); it != cache.entries.end()) return it->second;
    }
    // A line 0.8 % of the body wide, centred on x, over the body's full height.
    const Rect strip{x - 0.004 * body.width, body.minY(), 0.008 * body.width, body.height};
    std::optional<AxisRuns> result;
    // An empty body is not rasterised, but its none is still cached below, as is a strip without
    // ink.
    if (strip.width > 0 && strip.height > 0) {
        if (const auto bitmap = bandBitmap(*this, strip, 3, 600)) {
            if (const auto rows = InkRuns::rows(*bitmap)) {
                const double h = bitmap->height;
                // Maps a row's upper edge to unit-square y: with a strip from 0.2, 0.6 high and
                // 600 rows, row 150 gives 0.2 + 0.6 × 150 / 600 = 0.35.
                auto unit = [&](int row) { return strip.minY() + strip.height * row / h; };
                result = AxisRuns{{unit(rows->firstTop), unit(rows->firstEnd)},
                                  {unit(rows->lastTop), unit(rows->lastEnd)}};
            }
        }
    }
    std::lock_guard guard(cache.lock);
    cache.entries.insert_or_assign(key, result);
    return result;
}

std::optional<VectorImage::InkRun> VectorImage::axisInkRun(const Rect& body) const {
    const auto runs = axisRuns(body, body.midX());
    return runs ? std::optional(runs->first) : std::nullopt;
}

std::optional<VectorImage::InkRun> VectorImage::axisInkLastRun(const Rect& body) const {
    const auto runs = axisRuns(body, body.midX());
    return runs ? std::optional(runs->last) : std::nullopt;
}

std::optional<VectorImage::InkRun> VectorImage::lastInkRun(const Rect& body, double x) const {
    const auto runs = axisRuns(body, x);
    return runs ? std::optional(runs->last) : std::nullopt;
}

// Not kept in the axis cache; a repeated call reuses at most the band's raster and scans it again.
std::optional<Point> VectorImage::lowestInk(const Rect& body) const {
    // The bottom tenth of the body, rasterised with about square pixels.
    const Rect band{body.minX(), body.maxY() - 0.1 * body.height, body.width, 0.1 * body.height};
    // The negated comparisons also turn away a NaN size, and a zero width must not reach the
    // division below.
    if (!(band.width > 0) || !(band.height > 0) || !finite(band)) return std::nullopt;
    // A body 0.5 × 0.8 has a band 0.08 high, so 400 × 0.08 / 0.5 = 64 rows. Very flat bodies still
    // get 8.
    const int pixelHeight = std::max(8, roundToInt(400 * band.height / body.width));
    const auto bitmap = bandBitmap(*this, band, 400, pixelHeight);
    if (!bitmap) return std::nullopt;
    const auto run = InkRuns::lowestCentral(*bitmap);
    if (!run) return std::nullopt;
    const double w = bitmap->width, h = bitmap->height;
    // Both column bounds are inclusive, so the centre needs the + 1: columns 190 to 209 give 200
    // of 400, the exact middle. Likewise row + 1 is the lower edge of the ink's row.
    return Point{band.minX() + band.width * ((run->lower + run->upper + 1) / 2.0) / w,
                 band.minY() + band.height * (run->row + 1) / h};
}

} // namespace tovrel
