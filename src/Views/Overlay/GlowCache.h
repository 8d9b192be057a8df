#pragma once

#include "Models/Charms/CharmArtwork.h"
#include "Utilities/VectorImage.h"

#include <QImage>
#include <QPainterPath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace tovrel {

// The glows of charms without a vector picture (bitmap and silhouette charms): the shape is
// drawn into a 160-pixel square, blurred into a coloured glow once and kept. At most 16 glows,
// the oldest stored going first however often it was used. The source is the artwork's bitmap,
// else its silhouette; an entry keeps its source alive. Sources are told apart by content (an
// image sharing its pixels, or an equal path, is the same source), never by an address or an
// image's cache key, which changes when the image detaches. Safe from any thread.
class GlowCache {
public:
    static constexpr std::size_t kLimit = 16;
    static constexpr int kPictureSide = 160;

    static GlowCache& shared();

    // The glow of the artwork's shape for the request; none when the shape cannot be drawn or
    // blurred.
    std::optional<VectorImage::GlowImage> glow(const CharmArtwork& artwork, const VectorImage::Glow& glow);

    std::size_t count() const;
    bool contains(const CharmArtwork& artwork, const VectorImage::Glow& glow) const;
    // How many glows have been made (misses), for tests.
    int builds() const;

private:
    struct Source {
        std::optional<QImage> bitmap; // else the silhouette
        QPainterPath silhouette;
        std::uint64_t fingerprint = 0; // of the bitmap: only equal fingerprints compare pixels
        bool operator==(const Source& other) const;
    };
    struct Entry {
        Source source;
        VectorImage::GlowKey glow;
        VectorImage::GlowImage made;
    };

    static Source sourceOf(const CharmArtwork& artwork);
    // The 160-pixel square picture of the shape, or none.
    static std::optional<QImage> picture(const CharmArtwork& artwork);
    const Entry* find(const Source& source, const VectorImage::GlowKey& key) const;

    mutable std::mutex lock_; // guards entries_ and builds_
    std::deque<Entry> entries_; // in insertion order, oldest first
    int builds_ = 0;
};

} // namespace tovrel
