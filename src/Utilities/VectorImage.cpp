/*
 * Loads an SVG picture on first use, draws regions of it at requested pixel sizes and caches the
 * results by key. A raster request builds its key, loads the document and searches the cache under
 * lock_, then draws outside that lock while holding the document's own renderMutex. What it draws
 * is tinted if asked and stored first in, first out, except by passingRaster. Splitting into charm
 * regions has its own cache, which also remembers failures. Unloading drops only the parsed
 * document; the known size, rasters and splits stay.
 */
#include "Utilities/VectorImage.h"

#include "Utilities/CharmArtworkSplitter.h"
#include "Utilities/RGBABitmapImage.h"
#include "Utilities/ResourceFolder.h"

#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tovrel {

// A loaded picture. Shared by every render in flight, so unloading never frees it under one.
struct VectorImage::Document {
    // QSvgRenderer is not documented as thread-safe: one render at a time per document.
    std::unique_ptr<QSvgRenderer> renderer;
    mutable std::mutex renderMutex;
    Size size; // points, from the viewBox (defaultSize() would round it to whole points)
};

namespace {

std::atomic<std::uint64_t> nextSerial{1};

void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
void combine(std::size_t& seed, double value) {
    combine(seed, std::hash<double>{}(value));
}
void combine(std::size_t& seed, const CharmColor& c) {
    combine(seed, c.red);
    combine(seed, c.green);
    combine(seed, c.blue);
    combine(seed, c.alpha);
}

// round(value × 100000), kept in range so that no input is undefined behaviour.
long long quantised(double value) {
    // Values that round alike share a number: 0.123456 and 0.123462 both give 12346, so such tiny
    // differences do not cost a second cached raster.
    const double r = std::round(value * 100000);
    // Only NaN is unequal to itself; std::clamp would let it through to the cast.
    if (!(r == r)) return 0;
    return static_cast<long long>(std::clamp(r, -1e15, 1e15));
}

bool usableRegion(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           r.width > 0 && r.height > 0;
}

// Centred in the unit square with the longer side 1.
std::optional<Rect> contentRect(const Size& size) {
    if (!(size.width > 0) || !(size.height > 0)) return std::nullopt;
    const double longer = std::max(size.width, size.height);
    const Size s{size.width / longer, size.height / longer};
    // A 200 × 100 picture gives width 1 and height 0.5, at x 0 and y 0.25.
    return Rect{(1 - s.width) / 2, (1 - s.height) / 2, s.width, s.height};
}

constexpr Rect kUnitSquare{0, 0, 1, 1};

// A `named` picture lives in the application's resources folder.
std::filesystem::path resourcePath(const std::string& name) {
    std::filesystem::path path = ResourceFolder::shared()->file(name);
    // "star" becomes "star.svg", while "star.2" counts as having an extension and is left alone.
    // An empty path stays empty; otherwise it would turn into ".svg" in the working folder.
    if (!path.empty() && !path.has_extension()) path += ".svg";
    return path;
}

std::optional<QByteArray> readSource(const VectorImage::Source& source) {
    const std::filesystem::path path =
        source.kind == VectorImage::Source::Kind::file ? source.path : resourcePath(source.name);
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

} // namespace

std::optional<VectorTint> VectorTint::make(const std::optional<CharmPalette>& palette) {
    if (!palette) return std::nullopt;
    return VectorTint{palette, 0.88};
}

VectorImage::Source VectorImage::Source::named(std::string name) {
    return {Kind::named, std::move(name), {}};
}
VectorImage::Source VectorImage::Source::file(std::filesystem::path path) {
    return {Kind::file, {}, std::move(path)};
}

VectorImage::RegionKey VectorImage::RegionKey::of(const std::optional<Rect>& region) {
    if (!region) return {};
    return {quantised(region->x), quantised(region->y), quantised(region->width), quantised(region->height)};
}

std::size_t VectorImage::CacheKeyHash::operator()(const CacheKey& key) const {
    std::size_t seed = 0;
    for (long long v : {key.region.x, key.region.y, key.region.width, key.region.height})
        combine(seed, static_cast<std::size_t>(v));
    combine(seed, static_cast<std::size_t>(key.pixelWidth));
    combine(seed, static_cast<std::size_t>(key.pixelHeight));
    // Packs the flags into separate bits: dark is 1, shadow 2, occlusion 4, and usage starts at 8.
    // Dark with occlusion gives 5 plus the usage part.
    combine(seed, static_cast<std::size_t>(key.dark | key.shadow << 1 | key.occlusion << 2 |
                                           static_cast<int>(key.usage) << 3));
    if (key.glow) {
        combine(seed, static_cast<std::size_t>(key.glow->spread));
        combine(seed, static_cast<std::size_t>(key.glow->opacity));
        for (int level : key.glow->tint)
            combine(seed, static_cast<std::size_t>(level));
    }
    if (key.tint) {
        combine(seed, key.tint->strength);
        if (const auto& p = key.tint->palette) {
            combine(seed, p->primary);
            combine(seed, p->secondary);
            combine(seed, p->deep);
            combine(seed, p->light);
        }
    }
    return seed;
}

std::size_t VectorImage::SplitKeyHash::operator()(const SplitKey& key) const {
    std::size_t seed = 0;
    combine(seed, static_cast<std::size_t>(key.beadCount));
    combine(seed, static_cast<std::size_t>(key.bodyRun));
    combine(seed, static_cast<std::size_t>(key.cordDrawn | key.hook << 1));
    return seed;
}

VectorImage::VectorImage(Source source) : source_(std::move(source)), serial_(nextSerial.fetch_add(1)) {}

VectorImage::~VectorImage() = default;

// The caller must hold lock_. The attempt is noted before reading, so after a failure loaded_
// stays null and later calls return null without touching the file again; unloadDocument clears
// the note only when a document was loaded.
std::shared_ptr<const VectorImage::Document> VectorImage::loadLocked() const {
    if (loadAttempted_) return loaded_;
    loadAttempted_ = true;
    const auto bytes = readSource(source_);
    if (!bytes) return nullptr;
    auto document = std::make_shared<Document>();
    document->renderer = std::make_unique<QSvgRenderer>();
    // No frame rate: an animated picture never starts a timer on whatever thread loads it.
    document->renderer->setFramesPerSecond(0);
    // From memory, so nothing in the picture resolves against a base path.
    if (!document->renderer->load(*bytes) || !document->renderer->isValid()) return nullptr;
    const QRectF box = document->renderer->viewBoxF();
    // contentRect divides by the longer side, so an empty or non-finite box counts as a failed
    // load.
    if (!(box.width() > 0) || !(box.height() > 0) || !std::isfinite(box.width()) ||
        !std::isfinite(box.height()))
        return nullptr;
    // The whole document is stretched into the target rectangle, as strip rasters need.
    document->renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
    // Rendered from any thread: the renderer belongs to none, so no thread's exit affects it.
    document->renderer->moveToThread(nullptr);
    document->size = {box.width(), box.height()};
    // Kept apart from the document, so naturalSize can answer after an unload without reading the
    // file.
    knownSize_ = document->size;
    loaded_ = std::move(document);
    return loaded_;
}

std::shared_ptr<const VectorImage::Document> VectorImage::image() const {
    std::lock_guard guard(lock_);
    return loadLocked();
}

std::optional<Size> VectorImage::naturalSize() const {
    {
        std::lock_guard guard(lock_);
        if (knownSize_) return knownSize_;
    }
    // image() takes lock_ itself, so the scope above has to release it first.
    const auto document = image();
    if (!document) return std::nullopt;
    return document->size;
}

std::optional<Rect> VectorImage::unitContentRect() const {
    const auto size = naturalSize();
    return size ? contentRect(*size) : std::nullopt;
}

std::optional<QImage> VectorImage::render(const Document& document, const Rect& region, int pixelWidth,
                                          int pixelHeight, bool /*dark*/) {
    // The SVG renderer has no appearance-dependent content; `dark` only separates cache keys.
    if (pixelWidth < 1 || pixelHeight < 1 || !usableRegion(region)) return std::nullopt;
    const auto c = contentRect(document.size);
    if (!c) return std::nullopt;
    // The canvas's own format: a frame draws the cached rasters without converting them, and
    // every byte access goes through RGBABitmapImage, which converts.
    QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    // A new QImage holds uninitialised pixels, and the picture need not cover them all.
    image.fill(Qt::transparent);
    // Pixels per unit of the region. For a square picture, the region at 0.5, 0 sized 0.5 × 1,
    // drawn at 100 × 200 pixels, gives a scale of 200 both ways and a target at -100, 0 sized 200
    // × 200, so the picture's right half fills the image.
    const double sx = pixelWidth / region.width;
    const double sy = pixelHeight / region.height;
    // Both the unit square and the image have y pointing down: no flip.
    const QRectF target((c->minX() - region.minX()) * sx, (c->minY() - region.minY()) * sy, c->width * sx,
                        c->height * sy);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        std::lock_guard guard(document.renderMutex);
        document.renderer->render(&painter, target);
    }
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

std::optional<QImage> VectorImage::cached(const CacheKey& key) const {
    std::lock_guard guard(lock_);
    const auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void VectorImage::store(const QImage& image, const CacheKey& key) const {
    std::lock_guard guard(lock_);
    cache_.insert_or_assign(key, image);
    const bool full = order_.size() >= kRasterLimit;
    order_.push_back(key);
    // First in, first out: the oldest stored goes, however recently it was hit.
    if (full) {
        cache_.erase(order_.front());
        order_.pop_front();
    }
}

std::optional<QImage> VectorImage::raster(const std::optional<Rect>& region, int pixelWidth, int pixelHeight,
                                          bool dark, const std::optional<VectorTint>& tint,
                                          ArtworkUsage usage) const {
    bool made = false;
    auto image = plainRaster(region, pixelWidth, pixelHeight, dark, tint, usage, made);
    // Must equal the key plainRaster searches with, or the entry would never be found. Only a
    // fresh render is stored, so a hit does not enter order_ again.
    if (made) store(*image, CacheKey{RegionKey::of(region), pixelWidth, pixelHeight, dark, false, false,
                                     std::nullopt, tint, usage});
    return image;
}

// Uses a cached raster if there is one but stores nothing, so a one-off size pushes no other
// raster out.
std::optional<QImage> VectorImage::passingRaster(const std::optional<Rect>& region, int pixelWidth,
                                                 int pixelHeight) const {
    bool made = false;
    return plainRaster(region, pixelWidth, pixelHeight, false, std::nullopt, ArtworkUsage::interface, made);
}

// Sets made only when it returns a newly drawn image, so raster may dereference the result without
// a check; on a hit or a failure made stays as passed in.
std::optional<QImage> VectorImage::plainRaster(const std::optional<Rect>& region, int pixelWidth, int pixelHeight,
                                               bool dark, const std::optional<VectorTint>& tint, ArtworkUsage usage,
                                               bool& made) const {
    if (pixelWidth < 1 || pixelHeight < 1) return std::nullopt;
    // Checked before the key is built: quantised turns NaN into 0, which could match the key of a
    // valid region.
    if (region && !usableRegion(*region)) return std::nullopt;
    const CacheKey key{RegionKey::of(region), pixelWidth, pixelHeight, dark, false, false,
                       std::nullopt,          tint,       usage};
    std::shared_ptr<const Document> document;
    {
        std::lock_guard guard(lock_);
        // Loading comes before the search, so even a hit reads an unloaded document back in.
        document = loadLocked();
        if (!document) return std::nullopt;
        if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    }
    // Drawn outside lock_, so hits on other threads need not wait for it. Two threads that miss
    // the same key at once both draw.
    auto image = render(*document, region.value_or(kUnitSquare), pixelWidth, pixelHeight, dark);
    if (!image) return std::nullopt;
    renders_.fetch_add(1);
    if (tint && tint->palette) {
        // The tinted image comes back as RGBA8888, so it is converted to the format of untinted
        // rasters. If tinting yields nothing, the plain render is kept.
        if (auto tinted = RGBABitmapImage::tinted(*image, *tint->palette, tint->strength))
            image = tinted->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    made = true;
    return image;
}

std::optional<QImage> VectorImage::raster(int pixelSide, bool dark) const {
    return raster(std::nullopt, pixelSide, pixelSide, dark, std::nullopt, ArtworkUsage::interface);
}

std::optional<CharmArtworkRegions> VectorImage::regions(int beadCount, int bodyRun, bool cordDrawn,
                                                        bool hook) const {
    const SplitKey key{beadCount, bodyRun, cordDrawn, hook};
    {
        std::lock_guard guard(lock_);
        if (const auto it = regionCache_.find(key); it != regionCache_.end()) return it->second;
        // A picture that could not be split this way is not split again on every call.
        if (regionMisses_.count(key)) return std::nullopt;
    }
    // Runs without lock_, so the splitter can call methods of this picture that take it.
    auto found = CharmArtworkSplitter::split(*this, beadCount, bodyRun, cordDrawn, hook);
    std::lock_guard guard(lock_);
    if (found) {
        regionCache_.insert_or_assign(key, *found);
        regionMisses_.erase(key);
    } else {
        regionCache_.erase(key);
        regionMisses_.insert(key);
    }
    return found;
}

int VectorImage::purgeInterfaceRasters() {
    std::lock_guard guard(lock_);
    auto forInterface = [](const CacheKey& key) { return key.usage == ArtworkUsage::interface; };
    int count = 0;
    for (const auto& entry : cache_)
        count += forInterface(entry.first);
    if (count == 0) return 0;
    std::erase_if(cache_, [&](const auto& entry) { return forInterface(entry.first); });
    // A key left behind would use up a place under kRasterLimit and, once stored again, let its
    // old place evict the new raster.
    std::erase_if(order_, forInterface);
    return count;
}

// Returns true only if a document was dropped. One cached overlay raster is enough to keep the
// document loaded.
bool VectorImage::unloadDocument() {
    std::shared_ptr<const Document> released;
    {
        std::lock_guard guard(lock_);
        if (!loaded_) return false;
        for (const auto& entry : cache_) {
            if (entry.first.usage == ArtworkUsage::overlay) return false;
        }
        released = std::move(loaded_);
        loaded_.reset();
        // Lets the next loadLocked read the source again instead of returning null.
        loadAttempted_ = false;
    }
    // Renders still holding the document keep it alive; the last one frees it, outside the lock.
    return true;
}

} // namespace tovrel
