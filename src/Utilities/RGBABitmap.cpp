/*
 * Measures, edits and derives bitmaps of premultiplied RGBA bytes. Shadow and glow share one path:
 * paddedSize chooses a larger canvas, the source is copied into its middle as planes of doubles,
 * boxBlur runs three times over each plane, and toByte turns the result back into bytes. The flood
 * fill and the feathering change the buffer in place, while the static operations leave their
 * source alone and return a new bitmap or nothing. The work on a bitmap starts with an isEmpty
 * check, because the indexing after it has no bounds checks of its own.
 */
#include "Utilities/RGBABitmap.h"

#include "Utilities/PixelMath.h"

#include <algorithm>
#include <array>

namespace tovrel {

namespace {

// Derived images larger than this are refused rather than allocated: a glow keeps five
// planes of doubles, and a side computed from a huge radius must not overflow.
constexpr long long kMaxDerivedPixels = 1LL << 26;

struct PaddedSize {
    int width;
    int height;
    int padding;
    std::size_t count() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

// Each blur spreads a pixel by `radius`, so three of them need a margin of 3 × radius on every
// side to hold the whole spread. A 100 × 50 source with radius 4 gets padding 12 and becomes 124 ×
// 74.
std::optional<PaddedSize> paddedSize(const RGBABitmap& source, int radius) {
    const long long p = 3LL * radius;
    const long long w = source.width + 2 * p;
    const long long h = source.height + 2 * p;
    if (w < 1 || h < 1 || w * h > kMaxDerivedPixels) return std::nullopt;
    return PaddedSize{static_cast<int>(w), static_cast<int>(h), static_cast<int>(p)};
}

double unit(double value) {
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}

} // namespace

RGBABitmap::RGBABitmap(int w, int h) {
    if (w < 1 || h < 1) return;
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
}

// The fields are public and can be changed separately, so the byte count is compared with the size
// as well. The loops below rely on this match when they index `pixels`.
bool RGBABitmap::isEmpty() const {
    return width < 1 || height < 1 ||
           pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

double RGBABitmap::coverage(std::uint8_t threshold) const {
    if (isEmpty()) return 0;
    std::size_t count = 0;
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        count += pixels[i] > threshold;
    return static_cast<double>(count) / (static_cast<double>(width) * static_cast<double>(height));
}

std::optional<PixelBounds> RGBABitmap::opaqueBounds(std::uint8_t threshold) const {
    if (isEmpty()) return std::nullopt;
    std::optional<PixelBounds> bounds;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (alpha(x, y) <= threshold) continue;
            if (!bounds) {
                bounds = PixelBounds{x, y, x, y};
            } else {
                bounds->minX = std::min(bounds->minX, x);
                bounds->maxX = std::max(bounds->maxX, x);
                // Rows are visited from the top, so the first hit already has the smallest y, and
                // y never falls below the current maxY. Only the x bounds need comparing.
                bounds->maxY = y;
            }
        }
    }
    return bounds;
}

std::optional<CharmColor> RGBABitmap::averageColor(std::uint8_t threshold) const {
    if (isEmpty()) return std::nullopt;
    double red = 0, green = 0, blue = 0, total = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Even with threshold 0 this skips alpha 0, so the divisions by `a` below never divide by
        // zero.
        if (pixels[i + 3] <= threshold) continue;
        const double a = pixels[i + 3];
        // The un-premultiplied channel, weighted by its alpha.
        red += (pixels[i] * 255.0 / a) * a;
        green += (pixels[i + 1] * 255.0 / a) * a;
        blue += (pixels[i + 2] * 255.0 / a) * a;
        total += a;
    }
    if (!(total > 0)) return std::nullopt;
    // The pixel (128, 0, 0, 128) beside an opaque blue one gives a total of 383, so red is
    // 128/383, about 0.33, and blue 255/383, about 0.67.
    return CharmColor{red / total / 255, green / total / 255, blue / total / 255, 1};
}

void RGBABitmap::floodFillBackground(int tolerance) {
    if (isEmpty()) return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> visited(count, 0);
    std::vector<std::size_t> queue;
    queue.reserve(2 * (static_cast<std::size_t>(width) + static_cast<std::size_t>(height)));
    auto enqueue = [&](std::size_t index) {
        visited[index] = 1;
        queue.push_back(index);
    };
    const std::array<std::size_t, 4> corners{0, static_cast<std::size_t>(width - 1),
                                             static_cast<std::size_t>(height - 1) * width, count - 1};
    for (std::size_t seed : corners) {
        const std::uint8_t* corner = &pixels[seed * 4];
        // A corner must be almost opaque to seed a fill. One already cleared by an earlier
        // corner's fill has alpha 0 and is passed over here too.
        if (corner[3] < 251) continue;
        // Copied by value, because the seed is the first pixel cleared and `corner` would then
        // read 0.
        const int ref[3] = {corner[0], corner[1], corner[2]};
        queue.clear();
        // Flags are shared by all seeds: a pixel queued once is never queued again.
        if (visited[seed]) continue;
        enqueue(seed);
        // The queue grows while it is walked, and push_back may move its storage, so it is read by
        // index rather than by iterator.
        for (std::size_t read = 0; read < queue.size(); ++read) {
            const std::size_t index = queue[read];
            std::uint8_t* p = &pixels[index * 4];
            if (p[3] < 251) continue;
            // Compared with the corner and not with the neighbour it was reached from, so a slow
            // gradient cannot carry the fill further and further away. With tolerance 10, a corner
            // value of 240 accepts 230 to 250.
            if (std::abs(p[0] - ref[0]) > tolerance || std::abs(p[1] - ref[1]) > tolerance ||
                std::abs(p[2] - ref[2]) > tolerance) {
                continue;
            }
            p[0] = p[1] = p[2] = p[3] = 0;
            // The column tests keep index - 1 and index + 1 from stepping into the adjoining row,
            // and the row tests keep the index inside the buffer.
            const std::size_t x = index % width, y = index / width;
            if (x > 0 && !visited[index - 1]) enqueue(index - 1);
            if (x + 1 < static_cast<std::size_t>(width) && !visited[index + 1]) enqueue(index + 1);
            if (y > 0 && !visited[index - width]) enqueue(index - width);
            if (y + 1 < static_cast<std::size_t>(height) && !visited[index + width]) enqueue(index + width);
        }
    }
}

void RGBABitmap::featherAlphaEdges() {
    if (isEmpty() || width <= 2 || height <= 2) return;
    // Results go to a copy, so every mean is taken from the original alpha and does not depend on
    // the scan order.
    std::vector<std::uint8_t> out = pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t o = offset(x, y);
            const int a = pixels[o + 3];
            if (a == 0) continue;
            int sum = 0, n = 0;
            // Neighbours outside the image are left out of both the sum and the count: a corner
            // averages 4 pixels, a side 6, the inside 9. An opaque pixel at the image's border is
            // therefore not lowered just for being there.
            for (int yy = std::max(0, y - 1); yy <= std::min(height - 1, y + 1); ++yy) {
                for (int xx = std::max(0, x - 1); xx <= std::min(width - 1, x + 1); ++xx) {
                    sum += alpha(xx, yy);
                    ++n;
                }
            }
            const int mean = sum / n;
            if (mean >= a) continue;
            // Colour is premultiplied, so it has to shrink with alpha. An opaque pixel with three
            // clear neighbours has mean 1530 / 9 = 170, and a colour byte of 255 becomes 170 as
            // well.
            const double scale = static_cast<double>(mean) / a;
            for (int c = 0; c < 3; ++c)
                out[o + c] = toByte(pixels[o + c] * scale);
            out[o + 3] = static_cast<std::uint8_t>(mean);
        }
    }
    pixels = std::move(out);
}

void RGBABitmap::boxBlur(std::vector<double>& values, std::vector<double>& scratch, int width, int height,
                         int radius) {
    if (radius <= 0 || width < 1 || height < 1) return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (values.size() < count) return;
    if (scratch.size() < count) scratch.resize(count);
    const double window = 2.0 * radius + 1;
    // Each sample of a line is the running sum of its window, which moves on by adding the sample
    // entering it less the one leaving it; indices are clamped only near the ends of a line, and
    // every sum is formed in the same order wherever it is computed.
    const auto clamped = [](int i, int length) { return static_cast<std::size_t>(std::clamp(i, 0, length - 1)); };
    // Along the rows: one running sum a row.
    {
        const double* in = values.data();
        double* out = scratch.data();
        // Before `lead` the sample leaving is the first of the row; from `tail` on the sample
        // entering is the last; between them both indices lie inside the row and need no clamping.
        // Width 10 and radius 2 give lead 2 and tail 7. When the window is wider than the row, the
        // middle stretch is empty.
        const int lead = std::min(radius, width), tail = std::max(lead, width - radius - 1);
        for (int y = 0; y < height; ++y) {
            const double* row = in + static_cast<std::size_t>(y) * width;
            double* to = out + static_cast<std::size_t>(y) * width;
            double sum = 0;
            // The window around sample 0, with the edge value repeated to its left. A row starting
            // 10, 20, 30 with radius 2 sums to 10 + 10 + 10 + 20 + 30 = 80, so the first output is
            // 16.
            for (int k = -radius; k <= radius; ++k)
                sum += row[clamped(k, width)];
            int i = 0;
            for (; i < lead; ++i) {
                to[i] = sum / window;
                sum += row[clamped(i + radius + 1, width)] - row[0];
            }
            for (; i < tail; ++i) {
                to[i] = sum / window;
                sum += row[i + radius + 1] - row[i - radius];
            }
            for (; i < width; ++i) {
                to[i] = sum / window;
                sum += row[width - 1] - row[clamped(i - radius, width)];
            }
        }
    }
    // Down the columns: the running sums of a whole row of columns move on together.
    {
        const double* in = scratch.data();
        double* out = values.data();
        const auto row = [&](int y) { return in + clamped(y, height) * static_cast<std::size_t>(width); };
        // One running sum per column lets this pass go through memory row by row instead of
        // jumping a whole row for each sample. The input is `scratch`, so `values` can be
        // overwritten meanwhile.
        std::vector<double> sums(static_cast<std::size_t>(width), 0.0);
        double* sum = sums.data();
        for (int k = -radius; k <= radius; ++k) {
            const double* from = row(k);
            for (int x = 0; x < width; ++x)
                sum[x] += from[x];
        }
        for (int y = 0; y < height; ++y) {
            double* to = out + static_cast<std::size_t>(y) * width;
            const double* entering = row(y + radius + 1);
            const double* leaving = row(y - radius);
            for (int x = 0; x < width; ++x) {
                to[x] = sum[x] / window;
                sum[x] += entering[x] - leaving[x];
            }
        }
    }
}

std::optional<RGBABitmap> RGBABitmap::shadow(const RGBABitmap& source, int blurRadius, double opacity) {
    if (blurRadius <= 0 || source.isEmpty()) return std::nullopt;
    const auto size = paddedSize(source, blurRadius);
    if (!size) return std::nullopt;
    std::vector<double> plane(size->count(), 0.0), scratch(size->count());
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            plane[static_cast<std::size_t>(y + size->padding) * size->width + x + size->padding] =
                source.alpha(x, y);
        }
    }
    // Three box blurs in a row come close to a Gaussian. One opaque pixel with radius 1 ends with
    // 255 × 49 / 729, about 17, at its centre.
    for (int i = 0; i < 3; ++i)
        boxBlur(plane, scratch, size->width, size->height, blurRadius);
    // The new bitmap starts as zeros, so writing alpha alone gives premultiplied black.
    RGBABitmap out(size->width, size->height);
    for (std::size_t i = 0; i < plane.size(); ++i)
        out.pixels[i * 4 + 3] = toByte(plane[i] * opacity);
    return out;
}

// Mixes the two colours half and half, then lifts a dark mix until its strongest channel is 0.7,
// keeping the ratios between channels: (0.35, 0.2, 0.05) is doubled to (0.7, 0.4, 0.1). A mix that
// is almost black has no usable ratios and becomes a neutral grey.
CharmColor RGBABitmap::glowColour(const CharmColor& colour, const CharmColor& tint) {
    CharmColor m{0.5 * colour.red + 0.5 * tint.red, 0.5 * colour.green + 0.5 * tint.green,
                 0.5 * colour.blue + 0.5 * tint.blue, 1};
    const double peak = std::max({m.red, m.green, m.blue});
    if (!(peak > 0.001)) return {0.7, 0.7, 0.7, 1};
    if (peak < 0.7) {
        const double lift = 0.7 / peak;
        m = {m.red * lift, m.green * lift, m.blue * lift, 1};
    }
    return m;
}

std::optional<RGBABitmap> RGBABitmap::glow(const RGBABitmap& source, int blurRadius, const CharmColor& tint,
                                           double opacity) {
    if (blurRadius <= 0 || source.isEmpty()) return std::nullopt;
    const auto size = paddedSize(source, blurRadius);
    if (!size) return std::nullopt;
    // Red, green, blue and alpha planes, blurred in that order with one shared scratch plane.
    std::array<std::vector<double>, 4> planes;
    for (auto& plane : planes)
        plane.assign(size->count(), 0.0);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const std::size_t to =
                static_cast<std::size_t>(y + size->padding) * size->width + x + size->padding;
            const std::size_t from = source.offset(x, y);
            for (int c = 0; c < 4; ++c)
                planes[c][to] = source.pixels[from + c];
        }
    }
    std::vector<double> scratch(size->count());
    // The colour planes are blurred while still premultiplied, so clear pixels add no colour of
    // their own. Dividing by the blurred alpha afterwards recovers the local mean colour.
    for (auto& plane : planes) {
        for (int i = 0; i < 3; ++i)
            boxBlur(plane, scratch, size->width, size->height, blurRadius);
    }
    RGBABitmap out(size->width, size->height);
    for (std::size_t i = 0; i < size->count(); ++i) {
        const double alpha = planes[3][i] / 255;
        // Almost clear pixels stay transparent, which also keeps the divisions by `alpha` below
        // away from zero.
        if (!(alpha > 0.002)) continue;
        const double a = std::min(opacity * alpha, 1.0);
        // With a red plane value of 51 and an alpha plane value of 102, alpha is 0.4 and red is
        // 0.2 / 0.4 = 0.5.
        const CharmColor own{std::min(planes[0][i] / 255 / alpha, 1.0),
                             std::min(planes[1][i] / 255 / alpha, 1.0),
                             std::min(planes[2][i] / 255 / alpha, 1.0), 1};
        const CharmColor g = glowColour(own, tint);
        std::uint8_t* p = &out.pixels[i * 4];
        // Multiplying by `a` premultiplies again, and the cap at 1 keeps each colour byte from
        // exceeding the alpha byte.
        p[0] = toByte(std::min(g.red, 1.0) * a * 255);
        p[1] = toByte(std::min(g.green, 1.0) * a * 255);
        p[2] = toByte(std::min(g.blue, 1.0) * a * 255);
        p[3] = toByte(a * 255);
    }
    return out;
}

std::optional<RGBABitmap> RGBABitmap::tinted(const RGBABitmap& source, const CharmPalette& palette,
                                             double strength) {
    const double s = strength > 1 ? 1.0 : strength;
    // Written as a negated comparison so that a NaN strength is refused too.
    if (!(s > 0) || source.isEmpty()) return std::nullopt;
    RGBABitmap out = source;
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        std::uint8_t* p = &out.pixels[i];
        const double a = p[3];
        if (p[3] == 0) continue;
        const double r = p[0] / a, g = p[1] / a, b = p[2] / a;
        // Rec. 709 weights, applied to the stored sRGB values without linearising them. The limit
        // matters when rounding, or a colour byte above its alpha, takes the sum past 1.
        const double luminance = unit(0.2126 * r + 0.7152 * g + 0.0722 * b);
        // Each half of the luminance range is stretched to 0 to 1: 0.25 asks for the position 0.5
        // between deep and primary, and 0.75 for 0.5 between primary and light.
        const CharmColor target =
            luminance < 0.5 ? CharmColor::interpolate(palette.deep, palette.primary, 2 * luminance)
                            : CharmColor::interpolate(palette.primary, palette.light, (luminance - 0.5) * 2);
        // Mixes the plain channels, then multiplies by `a` to premultiply again. With c 0.2, t
        // 0.8, s 0.5 and alpha 200 the byte is 0.5 × 200 = 100. Alpha itself is not changed.
        auto blend = [&](double c, double t) { return toByte((c + (t - c) * s) * a); };
        p[0] = blend(r, target.red);
        p[1] = blend(g, target.green);
        p[2] = blend(b, target.blue);
    }
    return out;
}

std::optional<RGBABitmap> RGBABitmap::occlusionMask(const RGBABitmap& source, double gain) {
    if (source.isEmpty()) return std::nullopt;
    RGBABitmap out(source.width, source.height);
    // toByte caps the product, so alpha 100 with gain 3 gives 255.
    for (std::size_t i = 3; i < source.pixels.size(); i += 4)
        out.pixels[i] = toByte(source.pixels[i] * gain);
    return out;
}

} // namespace tovrel
