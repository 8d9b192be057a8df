#pragma once

#include "Utilities/ArtworkUsage.h"
#include "Utilities/CharmArtworkRegions.h"
#include "Utilities/CharmColor.h"
#include "Utilities/CharmPalette.h"
#include "Utilities/Geometry.h"

#include <QImage>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tovrel {

// A recolouring of a raster towards a palette.
struct VectorTint {
    std::optional<CharmPalette> palette;
    double strength = 0; // 0…1, how far each colour moves towards the palette

    friend bool operator==(const VectorTint&, const VectorTint&) = default;

    // None for no palette; otherwise that palette at strength 0.88.
    static std::optional<VectorTint> make(const std::optional<CharmPalette>& palette);
};

// One picture of charm artwork, shared by every charm, renderer and analysis that shows it.
// It loads lazily, fits itself centred into the unit square (0…1, y down), rasterises any
// region of that square, and keeps small per-picture caches. Usable from any thread: one lock
// guards the load state and the caches and is held only for lookups, stores and the load;
// rendering happens outside it, and the SVG renderer is entered by one thread at a time.
class VectorImage {
public:
    struct Source {
        enum class Kind : std::uint8_t { named, file };
        Kind kind = Kind::file;
        std::string name;           // named: a picture in the application's resources
        std::filesystem::path path; // file: a picture file

        static Source named(std::string name);
        static Source file(std::filesystem::path path);
        friend bool operator==(const Source&, const Source&) = default;
    };

    // A region's minX, minY, width and height, each × 100000 and rounded; no region is all 0.
    struct RegionKey {
        long long x = 0;
        long long y = 0;
        long long width = 0;
        long long height = 0;

        friend constexpr bool operator==(const RegionKey&, const RegionKey&) = default;
        static RegionKey of(const std::optional<Rect>& region);
    };

    // A requested glow.
    struct Glow {
        double spread = 0;  // blur radius as a fraction of the raster's shorter side
        double opacity = 0; // multiplies the blurred alpha
        CharmColor tint;    // mixed into the glow; its alpha is not used
    };

    // A glow quantised for cache keys: thousandths of spread and opacity, levels of 255 of the tint.
    struct GlowKey {
        int spread = 0;
        int opacity = 0;
        std::array<int, 3> tint{};

        GlowKey() = default;
        explicit GlowKey(const Glow& glow);
        friend constexpr bool operator==(const GlowKey&, const GlowKey&) = default;
    };

    // A glow image and how far it reaches beyond the region on each side, as fractions of the
    // region's width and height.
    struct GlowImage {
        QImage image;
        Size reach;
    };

    struct CacheKey {
        RegionKey region;
        int pixelWidth = 0;
        int pixelHeight = 0;
        bool dark = false;
        bool shadow = false;
        bool occlusion = false;
        std::optional<GlowKey> glow;
        std::optional<VectorTint> tint;
        ArtworkUsage usage = ArtworkUsage::interface;

        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };
    struct CacheKeyHash {
        std::size_t operator()(const CacheKey& key) const;
    };

    struct SplitKey {
        int beadCount = 0;
        int bodyRun = 0;
        bool cordDrawn = false;
        bool hook = false;

        friend constexpr bool operator==(const SplitKey&, const SplitKey&) = default;
    };
    struct SplitKeyHash {
        std::size_t operator()(const SplitKey& key) const;
    };

    // A stretch of ink along a vertical line, in unit-square y.
    struct InkRun {
        double top = 0;
        double bottom = 0;
        friend constexpr bool operator==(const InkRun&, const InkRun&) = default;
    };

    // Each picture keeps at most this many rasters of all kinds together.
    static constexpr std::size_t kRasterLimit = 24;
    // The one opacity every shadow is drawn with; the shadow cache key does not hold it.
    static constexpr double kShadowOpacity = 0.34;

    explicit VectorImage(Source source);
    ~VectorImage();
    VectorImage(const VectorImage&) = delete;
    VectorImage& operator=(const VectorImage&) = delete;

    const Source& source() const { return source_; }
    // Unique for the life of the process; caches keyed by "this picture" use it, never an address.
    std::uint64_t serial() const { return serial_; }

    // The picture's size in points (its viewBox), or none when it does not load.
    std::optional<Size> naturalSize() const;
    // Where the picture sits in the unit square: centred, longer side 1.
    std::optional<Rect> unitContentRect() const;

    // A cached raster of `region` (the whole unit square when none) at the given pixel size.
    std::optional<QImage> raster(const std::optional<Rect>& region, int pixelWidth, int pixelHeight,
                                 bool dark, const std::optional<VectorTint>& tint, ArtworkUsage usage) const;
    // The whole unit square at side × side pixels, untinted, for an interface.
    std::optional<QImage> raster(int pixelSide, bool dark) const;
    // The same raster for an interface, untinted, for a single reading whose result is kept
    // instead (an analysis): served from the cache when there, but never stored in it.
    std::optional<QImage> passingRaster(const std::optional<Rect>& region, int pixelWidth, int pixelHeight) const;
    // Body, beads, knot and hook found by the artwork splitter; cached per key, misses too.
    std::optional<CharmArtworkRegions> regions(int beadCount, int bodyRun, bool cordDrawn, bool hook) const;
    // Drops every raster made for an interface; returns how many.
    int purgeInterfaceRasters();
    // Releases the loaded picture unless the overlay still draws from it; caches stay.
    bool unloadDocument();

    // Derived rasters. Each is kept in the picture's cache beside the plain raster it came from.
    std::optional<QImage> shadowRaster(const std::optional<Rect>& region, int pixelWidth, int pixelHeight,
                                       bool dark, double opacity, ArtworkUsage usage) const;
    std::optional<GlowImage> glowRaster(const std::optional<Rect>& region, int pixelWidth, int pixelHeight,
                                        bool dark, const Glow& glow, ArtworkUsage usage) const;
    std::optional<QImage> occlusionRaster(const std::optional<Rect>& region, int pixelWidth, int pixelHeight,
                                          bool dark, ArtworkUsage usage) const;
    // round(side × 0.06), at least 1.
    static int blurRadius(int pixelSide);
    // The shadow's padding on each side as a fraction of the raster side; 0 below 1 pixel.
    static double shadowSpread(int pixelSide);
    // round(side × spread), at least 1.
    static int glowBlurRadius(int pixelSide, double spread);

    // Ink along the hanging axis (alpha above 40), in unit-square coordinates.
    std::optional<InkRun> axisInkRun(const Rect& body) const;
    std::optional<InkRun> axisInkLastRun(const Rect& body) const;
    std::optional<InkRun> lastInkRun(const Rect& body, double x) const;
    // The bottom centre of the lowest ink near the body's horizontal centre.
    std::optional<Point> lowestInk(const Rect& body) const;
    // Empties the process-wide cache of axis runs (for tests).
    static void resetAxisRunCache();

    // How many rasters this picture has rendered from its document: cache misses only.
    int renderCount() const { return renders_.load(); }

private:
    struct Document;
    struct AxisRuns {
        InkRun first;
        InkRun last;
    };
    struct AxisCache;
    static AxisCache& axisCache();

    std::shared_ptr<const Document> image() const;
    std::shared_ptr<const Document> loadLocked() const;
    std::optional<QImage> cached(const CacheKey& key) const;
    void store(const QImage& image, const CacheKey& key) const;
    // A derived raster under `key`: cached, or made by `make` from the plain raster and stored.
    std::optional<QImage> derived(const CacheKey& key, const std::optional<Rect>& region,
                                  const std::function<std::optional<QImage>(const QImage&)>& make) const;
    std::optional<AxisRuns> axisRuns(const Rect& body, double x) const;
    static std::optional<QImage> render(const Document& document, const Rect& region, int pixelWidth,
                                        int pixelHeight, bool dark);
    // The plain raster, cached or rendered; `made` is set when it was rendered.
    std::optional<QImage> plainRaster(const std::optional<Rect>& region, int pixelWidth, int pixelHeight, bool dark,
                                      const std::optional<VectorTint>& tint, ArtworkUsage usage, bool& made) const;

    const Source source_;
    const std::uint64_t serial_;
    mutable std::mutex lock_; // guards everything below
    mutable std::shared_ptr<const Document> loaded_;
    mutable bool loadAttempted_ = false;
    mutable std::optional<Size> knownSize_;
    mutable std::unordered_map<CacheKey, QImage, CacheKeyHash> cache_;
    mutable std::deque<CacheKey> order_; // keys in the order stored, oldest first
    mutable std::unordered_map<SplitKey, CharmArtworkRegions, SplitKeyHash> regionCache_;
    mutable std::unordered_set<SplitKey, SplitKeyHash> regionMisses_;
    mutable std::atomic<int> renders_{0};
};

} // namespace tovrel
