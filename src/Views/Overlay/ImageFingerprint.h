#pragma once

#include <QImage>
#include <cstdint>

namespace tovrel {

// A cheap summary of an image's content (size, format and a sparse grid of pixels), so that a
// cache comparing pictures by content only compares the pixels of likely matches.
inline std::uint64_t imageFingerprint(const QImage& image) {
    std::uint64_t h = 1469598103934665603ULL;
    const auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ULL;
    };
    mix(static_cast<std::uint64_t>(image.width()));
    mix(static_cast<std::uint64_t>(image.height()));
    mix(static_cast<std::uint64_t>(image.format()));
    if (image.isNull()) return h;
    constexpr int kGrid = 8;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i)
            mix(image.pixel(i * (image.width() - 1) / (kGrid - 1), j * (image.height() - 1) / (kGrid - 1)));
    return h;
}

} // namespace tovrel
