#pragma once

#include "Models/Charms/CharmArtwork.h"
#include "Utilities/CharmPalette.h"
#include "Utilities/VectorImage.h"

#include <QImage>
#include <QPainterPath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tovrel {

// Finished pictures of charms at one pixel size: a vector picture over its shadow, or a bitmap
// or silhouette charm with its shadow, body and highlight, composed once, so that a frame draws
// one image and never blurs. Vector pictures are matched by their serial; bitmaps and silhouettes
// by content (a shared image or an equal path is the same source), never by an address.
// First in, first out; a hit does not reorder. Safe from any thread.
class CharmSpriteCache {
public:
    // A composed picture and how far it reaches beyond the charm's rectangle on each side, as
    // fractions of the rectangle's width (left, right) and height (top, bottom).
    struct Sprite {
        QImage image;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    // What a sprite is made of; equal requests share one sprite.
    struct Request {
        // A vector picture's raster over its shadow: the picture's serial (0 for none), region
        // and appearance; the pixel size below is the picture raster's.
        std::uint64_t picture = 0;
        VectorImage::RegionKey region;
        bool dark = false;
        ArtworkUsage usage = ArtworkUsage::interface;

        std::optional<QImage> bitmap;      // a bitmap charm, else a silhouette one
        std::uint64_t fingerprint = 0;     // of the bitmap: only equal fingerprints compare pixels
        QPainterPath silhouette;           // unit square
        std::vector<CharmDetail> details;  // unit square
        CharmPalette palette;              // silhouettes only
        int pixelWidth = 0;
        int pixelHeight = 0;
        double pixelsPerPoint = 1;         // for the minimum line widths, which are in points
        bool highlight = true;
        bool shadowed = true;
    };

    static constexpr std::size_t kLimit = 16;

    static CharmSpriteCache& shared();

    using Maker = std::function<std::optional<Sprite>(const Request&)>;

    // The sprite for the request; on a miss `make` composes it (outside the lock).
    std::optional<Sprite> sprite(const Request& request, const Maker& make);
    std::size_t count() const;

private:
    struct Entry {
        Request request;
        Sprite sprite;
    };
    static bool same(const Request& a, const Request& b);

    mutable std::mutex lock_; // guards entries_
    std::deque<Entry> entries_; // oldest first
};

} // namespace tovrel
