#pragma once

#include "Utilities/CharmColor.h"
#include "Utilities/CharmPalette.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tovrel {

// Inclusive pixel coordinates of a rectangle of pixels.
struct PixelBounds {
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;

    friend constexpr bool operator==(const PixelBounds&, const PixelBounds&) = default;
    constexpr int width() const { return maxX - minX + 1; }
    constexpr int height() const { return maxY - minY + 1; }
};

// An 8-bit RGBA pixel buffer, colour premultiplied by alpha, in the sRGB colour space: rows
// from the top down, 4 × width bytes a row with nothing between rows, bytes R, G, B, A.
// Every operation is a pure function of the buffer; none throws, and a buffer without pixels
// (or whose byte count does not match its size) gives empty results.
struct RGBABitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RGBABitmap() = default;
    // A fully transparent buffer; a side below 1 gives a buffer without pixels.
    RGBABitmap(int width, int height);

    friend bool operator==(const RGBABitmap&, const RGBABitmap&) = default;

    // True when there is no pixel to work on.
    bool isEmpty() const;
    std::size_t offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 4; }
    std::uint8_t alpha(int x, int y) const { return pixels[offset(x, y) + 3]; }

    // A shadow or glow is larger than its source by this many pixels on each side.
    static int padding(int blurRadius) { return 3 * blurRadius; }

    // Share of pixels whose alpha is strictly above the threshold (0 for an empty buffer).
    double coverage(std::uint8_t threshold) const;
    double transparentFraction(std::uint8_t threshold) const { return 1 - coverage(threshold); }
    // Bounds of the pixels whose alpha is above the threshold, or none.
    std::optional<PixelBounds> opaqueBounds(std::uint8_t threshold) const;
    // Alpha-weighted mean colour of the pixels above the threshold, opaque; none when none pass.
    std::optional<CharmColor> averageColor(std::uint8_t threshold) const;

    // Clears the flat background reached from the four corners (each an opaque seed whose
    // colour is matched within `tolerance` per channel).
    void floodFillBackground(int tolerance);
    // Lowers each pixel's alpha to the integer mean of its 3 × 3 neighbourhood when that is
    // lower, scaling its colour alike. Needs more than 2 rows and columns.
    void featherAlphaEdges();

    // Three-pass-friendly box blur: horizontal into `scratch`, vertical back into `values`.
    // Indices outside a row or column repeat the edge value. Radius 0 or less changes nothing.
    static void boxBlur(std::vector<double>& values, std::vector<double>& scratch, int width, int height,
                        int radius);

    // A black shadow of the source's alpha, padded by padding(radius) and blurred three times.
    static std::optional<RGBABitmap> shadow(const RGBABitmap& source, int blurRadius, double opacity);
    // A coloured glow of the source, padded and blurred like the shadow; the tint's alpha is unused.
    static std::optional<RGBABitmap> glow(const RGBABitmap& source, int blurRadius, const CharmColor& tint,
                                          double opacity);
    // Each pixel moved towards the palette by its luminance; strength is limited to 1 and must be above 0.
    static std::optional<RGBABitmap> tinted(const RGBABitmap& source, const CharmPalette& palette,
                                            double strength);
    // The source's alpha multiplied by `gain`, colour bytes 0, same size.
    static std::optional<RGBABitmap> occlusionMask(const RGBABitmap& source, double gain);

private:
    static CharmColor glowColour(const CharmColor& colour, const CharmColor& tint);
};

} // namespace tovrel
