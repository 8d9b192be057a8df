/*
 * Checks RGBABitmap on tiny pictures whose results can be worked out by hand: measuring (coverage,
 * bounds, average colour), editing in place (flood fill, feathering) and making new bitmaps
 * (shadow, glow, tint, occlusion mask). Pixels go in and out through set and at, as premultiplied
 * R, G, B, A bytes, so a colour channel shrinks together with its alpha. Many tests walk a table
 * of cases and put the case's name or input in the failure message. The last test compares boxBlur
 * bit for bit with a plain reference version kept beside it.
 */
#include "Utilities/RGBABitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace tovrel;

namespace {

using Pixel = std::array<int, 4>;

// The caller must keep x and y inside the bitmap and each channel within 0 to 255: the cast to a
// byte would silently wrap 256 to 0. Colours are stored as given, so they must already be
// multiplied by alpha.
void set(RGBABitmap& b, int x, int y, Pixel p) {
    for (int c = 0; c < 4; ++c)
        b.pixels[b.offset(x, y) + c] = static_cast<std::uint8_t>(p[c]);
}

// Widens the four bytes to int, so a result compares directly with a Pixel and a failure prints
// numbers instead of characters.
Pixel at(const RGBABitmap& b, int x, int y) {
    const std::size_t o = b.offset(x, y);
    return {b.pixels[o], b.pixels[o + 1], b.pixels[o + 2], b.pixels[o + 3]};
}

RGBABitmap filled(int w, int h, Pixel p) {
    RGBABitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set(b, x, y, p);
    return b;
}

constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
// With premultiplied colour a fully transparent pixel has no colour left either, so a cleared
// pixel must match in all four channels, not just in alpha.
constexpr Pixel kClear{0, 0, 0, 0};

} // namespace

TEST(RGBABitmapTests, EmptyOrMalformedBuffersGiveEmptyResults) {
    // 3 × 3 pixels need 36 bytes; with one removed, the sides are still positive but the buffer no
    // longer fits them, and that alone must make the bitmap count as empty.
    RGBABitmap mismatched(3, 3);
    mismatched.pixels.pop_back();
    const RGBABitmap cases[] = {RGBABitmap(), RGBABitmap(0, 5), RGBABitmap(5, 0), RGBABitmap(-2, -2),
                                mismatched};
    for (const RGBABitmap& b : cases) {
        EXPECT_TRUE(b.isEmpty());
        EXPECT_EQ(b.coverage(0), 0);
        EXPECT_EQ(b.transparentFraction(0), 1);
        EXPECT_FALSE(b.opaqueBounds(0));
        EXPECT_FALSE(b.averageColor(0));
        EXPECT_FALSE(RGBABitmap::shadow(b, 2, 1));
        EXPECT_FALSE(RGBABitmap::glow(b, 2, {1, 0, 0, 1}, 1));
        EXPECT_FALSE(RGBABitmap::tinted(b, CharmPalette::derived({1, 0, 0, 1}), 1));
        EXPECT_FALSE(RGBABitmap::occlusionMask(b, 2));
        // The edits work in place and return nothing, so a copy is changed and compared with the
        // untouched original, malformed buffer included.
        RGBABitmap changed = b;
        changed.floodFillBackground(10);
        changed.featherAlphaEdges();
        EXPECT_EQ(changed, b);
    }
    std::vector<double> values, scratch;
    RGBABitmap::boxBlur(values, scratch, 4, 4, 2); // too few values: nothing happens
    EXPECT_TRUE(values.empty());
}

TEST(RGBABitmapTests, CoverageCountsAlphaStrictlyAboveTheThreshold) {
    RGBABitmap opaque = filled(4, 4, kWhite);
    for (int t : {0, 100, 254})
        EXPECT_EQ(opaque.coverage(static_cast<std::uint8_t>(t)), 1) << t;
    EXPECT_EQ(opaque.coverage(255), 0);

    RGBABitmap mixed(2, 2); // alphas 0, 9, 10, 200
    set(mixed, 1, 0, {9, 9, 9, 9});
    set(mixed, 0, 1, {10, 10, 10, 10});
    set(mixed, 1, 1, {200, 0, 0, 200});
    struct Case {
        int threshold;
        double coverage;
    } cases[] = {{0, 0.75}, {8, 0.75}, {9, 0.5}, {10, 0.25}, {199, 0.25}, {200, 0}};
    // At threshold 9 only the alphas 10 and 200 lie above, so coverage is 2 of 4 = 0.5; the alpha
    // equal to the threshold does not count. Quarters are exact in a double, which is why the
    // comparisons can be exact.
    for (const auto& c : cases) {
        EXPECT_EQ(mixed.coverage(static_cast<std::uint8_t>(c.threshold)), c.coverage) << c.threshold;
        EXPECT_EQ(mixed.transparentFraction(static_cast<std::uint8_t>(c.threshold)), 1 - c.coverage)
            << c.threshold;
    }
}

TEST(RGBABitmapTests, OpaqueBounds) {
    RGBABitmap b(10, 10);
    EXPECT_FALSE(b.opaqueBounds(0));
    set(b, 5, 7, kBlack);
    const auto single = b.opaqueBounds(0);
    ASSERT_TRUE(single);
    // Both corners are inclusive: one pixel has equal minimum and maximum, and its width is still
    // 1, not 0.
    EXPECT_EQ(*single, (PixelBounds{5, 7, 5, 7}));
    EXPECT_EQ(single->width(), 1);
    EXPECT_EQ(single->height(), 1);
    set(b, 8, 2, {0, 0, 0, 30});
    set(b, 1, 9, {0, 0, 0, 30});
    // The three pixels span columns 1 to 8 and rows 2 to 9, though no single pixel sits at a
    // corner of that box.
    EXPECT_EQ(b.opaqueBounds(0), (PixelBounds{1, 2, 8, 9}));
    // The two faint pixels have alpha 30, which is not above 30, so the box shrinks back to the
    // black pixel.
    EXPECT_EQ(b.opaqueBounds(30), (PixelBounds{5, 7, 5, 7}));
}

TEST(RGBABitmapTests, AverageColourWeightsByAlphaAndIgnoresFaintPixels) {
    RGBABitmap b(3, 1);
    set(b, 0, 0, {128, 0, 0, 128}); // pure red at half alpha
    set(b, 1, 0, {0, 0, 255, 255}); // opaque blue
    set(b, 2, 0, {0, 40, 0, 40});   // green, at the threshold: ignored
    // The counted alphas sum to 128 + 255 = 383. Premultiplied channels are already weighted by
    // alpha, so red is 128 / 383 and blue 255 / 383. Had the green pixel counted, the divisor
    // would be 423 and green would not be exactly 0.
    const auto colour = b.averageColor(40);
    ASSERT_TRUE(colour);
    EXPECT_NEAR(colour->red, 128.0 / 383, 1e-12);
    EXPECT_EQ(colour->green, 0);
    EXPECT_NEAR(colour->blue, 255.0 / 383, 1e-12);
    EXPECT_EQ(colour->alpha, 1);
    // No byte is above 255, so there is no weight to divide by and the result is none instead of a
    // division by zero.
    EXPECT_FALSE(b.averageColor(255));
}

TEST(RGBABitmapTests, FloodFillClearsTheBackgroundReachedFromCorners) {
    // A black ring on white; the white inside the ring is enclosed and stays.
    RGBABitmap ring = filled(7, 7, kWhite);
    for (int i = 1; i <= 5; ++i) {
        set(ring, i, 1, kBlack);
        set(ring, i, 5, kBlack);
        set(ring, 1, i, kBlack);
        set(ring, 5, i, kBlack);
    }
    ring.floodFillBackground(0);
    EXPECT_EQ(at(ring, 0, 0), kClear);
    EXPECT_EQ(at(ring, 6, 3), kClear);
    EXPECT_EQ(at(ring, 3, 6), kClear);
    EXPECT_EQ(at(ring, 1, 1), kBlack);
    EXPECT_EQ(at(ring, 3, 3), kWhite);
    EXPECT_EQ(at(ring, 2, 4), kWhite);

    struct Case {
        const char* name;
        int tolerance;
        std::vector<Pixel> row; // one row of pixels, so TL = BL and TR = BR
        std::vector<Pixel> expected;
    } cases[] = {
        {"corners below 251 seed nothing",
         0,
         {{250, 250, 250, 250}, kWhite, kWhite, {250, 250, 250, 250}},
         {{250, 250, 250, 250}, kWhite, kWhite, {250, 250, 250, 250}}},
        {"alpha below 251 stops the fill",
         0,
         {kWhite, kWhite, {250, 250, 250, 250}, kWhite, {0, 0, 0, 0}},
         {kClear, kClear, {250, 250, 250, 250}, kWhite, kClear}},
        {"tolerance per channel",
         5,
         {kWhite, {250, 255, 255, 255}, {249, 255, 255, 255}, kWhite, {0, 0, 0, 0}},
         {kClear, kClear, {249, 255, 255, 255}, kWhite, kClear}},
        {"negative tolerance clears nothing", -1, {kWhite, kWhite, kWhite}, {kWhite, kWhite, kWhite}},
        // The red pixel was queued by the white corner's fill and is never queued again,
        // although it matches the right corner's colour.
        {"a pixel queued once is never queued again",
         0,
         {kWhite, {255, 0, 0, 255}, {255, 0, 0, 255}},
         {kClear, {255, 0, 0, 255}, kClear}},
    };
    // In the cases ending in a transparent pixel, that corner seeds nothing, so the fill runs from
    // the left only and the white pixel behind the barrier survives. With tolerance 5, a red of
    // 250 differs from 255 by 5 and is cleared, while 249 differs by 6 and stops the fill.
    for (const auto& c : cases) {
        RGBABitmap b(static_cast<int>(c.row.size()), 1);
        for (int x = 0; x < b.width; ++x)
            set(b, x, 0, c.row[static_cast<std::size_t>(x)]);
        b.floodFillBackground(c.tolerance);
        for (int x = 0; x < b.width; ++x)
            EXPECT_EQ(at(b, x, 0), c.expected[static_cast<std::size_t>(x)]) << c.name << " x=" << x;
    }

    // A background that touches only the top-right corner is still removed from there.
    RGBABitmap corner(6, 6);
    for (int y = 0; y < 3; ++y)
        for (int x = 3; x < 6; ++x)
            set(corner, x, y, kWhite);
    set(corner, 0, 5, {0, 0, 0, 0});
    set(corner, 1, 4, kWhite); // white, but not connected
    corner.floodFillBackground(0);
    // The 3 × 3 white block in the corner is gone and one of the 36 pixels keeps its alpha, the
    // separate white one. The other three corners are transparent and start no fill.
    EXPECT_EQ(corner.coverage(0), 1.0 / 36);
    EXPECT_EQ(at(corner, 1, 4), kWhite);
}

TEST(RGBABitmapTests, FeatheringLowersOnlyTheOuterRing) {
    RGBABitmap opaque = filled(5, 5, {200, 100, 50, 255});
    RGBABitmap copy = opaque;
    // Opaque pixels on the picture's own border are not treated as an edge: nothing beyond the
    // border counts as transparent, so a fully opaque picture stays as it is.
    copy.featherAlphaEdges();
    EXPECT_EQ(copy, opaque);
    RGBABitmap clear(5, 5);
    clear.featherAlphaEdges();
    EXPECT_EQ(clear, RGBABitmap(5, 5));

    RGBABitmap square(7, 7);
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x)
            set(square, x, y, {200, 100, 50, 255});
    square.featherAlphaEdges();
    // Alpha becomes the mean of the 3 × 3 neighbourhood only where that lowers it. The pixel at
    // (1, 1) touches one opaque pixel, so its mean would be 255 / 9 = 28, yet it must stay clear;
    // otherwise the shape would grow. The centre sees nine opaque pixels and keeps 255.
    struct Case {
        int x, y;
        Pixel expected;
    } cases[] = {
        // corner: mean of 4 × 255 over 9 = 113; colour × 113/255
        {2, 2, {89, 44, 22, 113}},
        {4, 4, {89, 44, 22, 113}},
        // edge: 6 × 255 / 9 = 170
        {3, 2, {133, 67, 33, 170}},
        {2, 3, {133, 67, 33, 170}},
        {3, 3, {200, 100, 50, 255}},
        {1, 1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(square, c.x, c.y), c.expected) << c.x << "," << c.y;

    RGBABitmap thin = filled(2, 5, kWhite); // two columns: too small to feather
    set(thin, 0, 0, kClear);
    // The cleared corner matters: a fully opaque picture is left unchanged at any size, so without
    // it this case would not show that narrow pictures are skipped.
    RGBABitmap before = thin;
    thin.featherAlphaEdges();
    EXPECT_EQ(thin, before);
}

TEST(RGBABitmapTests, BoxBlurRepeatsEdgeValues) {
    struct Case {
        std::vector<double> values;
        int width, height, radius;
        std::vector<double> expected;
    } cases[] = {
        {{0, 0, 9, 0, 0}, 5, 1, 1, {0, 3, 3, 3, 0}},
        {{9, 0, 0, 0, 0}, 5, 1, 1, {6, 3, 0, 0, 0}},
        {{9, 0, 0, 0, 0}, 5, 1, 0, {9, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 9, 0, 0, 0, 0}, 3, 3, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25},
         5,
         5,
         2,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 2, 4, 6, 0, 0, 3, 6, 9}},
    };
    // For the second case the first sample is (9 + 9 + 0) / 3 = 6, because the index left of the
    // edge repeats the edge value. In the 5 × 5 case the corner is counted three times per
    // direction: 25 × 3 / 5 = 15 along the row, then 15 × 3 / 5 = 9 down the column.
    for (const auto& c : cases) {
        std::vector<double> values = c.values, scratch;
        RGBABitmap::boxBlur(values, scratch, c.width, c.height, c.radius);
        ASSERT_EQ(values.size(), c.expected.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-12) << i;
    }
}

TEST(RGBABitmapTests, ShadowIsPaddedBlurredAndBlack) {
    RGBABitmap dot(1, 1);
    set(dot, 0, 0, {255, 255, 255, 255});
    EXPECT_FALSE(RGBABitmap::shadow(dot, 0, 1));
    EXPECT_FALSE(RGBABitmap::shadow(dot, -1, 1));
    const auto shadow = RGBABitmap::shadow(dot, 1, 1);
    ASSERT_TRUE(shadow);
    // The padding is three times the radius on each side, one radius for each box pass, so 1 + 2 ×
    // 3 = 7 and the blur is not cut off at the border.
    EXPECT_EQ(shadow->width, 7);
    EXPECT_EQ(shadow->height, 7);
    // Three box passes of width 3 make the kernel (1 3 6 7 6 3 1) / 27 in each direction.
    struct Case {
        int x, y, alpha;
    } cases[] = {{3, 3, 17}, {3, 0, 2}, {0, 0, 0}, {2, 3, 15}};
    // Alpha is 255 times the column weight times the row weight: 255 × 7 × 7 / 729 = 17.14 at the
    // centre, 255 × 6 × 7 / 729 = 14.69, rounded to 15, beside it, and 255 / 729 = 0.35, rounded
    // to 0, in the corner.
    for (const auto& c : cases)
        EXPECT_EQ(at(*shadow, c.x, c.y), (Pixel{0, 0, 0, c.alpha})) << c.x << "," << c.y;
    EXPECT_EQ(at(*RGBABitmap::shadow(dot, 1, 0.34), 3, 3)[3], 6); // 17.14 × 0.34 = 5.83

    // A picture without ink still gives a shadow, of the padded size 10 + 2 × 6 by 4 + 2 × 6 but
    // fully transparent. None is kept for input that cannot be used.
    const auto wide = RGBABitmap::shadow(RGBABitmap(10, 4), 2, 1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 22);
    EXPECT_EQ(wide->height, 16);
    EXPECT_EQ(wide->coverage(0), 0);
    EXPECT_FALSE(RGBABitmap::shadow(dot, 1 << 28, 1)); // too large to make, not an overflow
}

TEST(RGBABitmapTests, GlowColourMixesWithTheTint) {
    // 7 × 7, so that the centre of the 13 × 13 glow sees only source pixels.
    const RGBABitmap black = filled(7, 7, kBlack);
    const RGBABitmap white = filled(7, 7, kWhite);
    // 0.7 × 255 lies at 178.5, on the border between two bytes, so the expected value is worked
    // out in double arithmetic instead of being written as a number that might round the other
    // way.
    const int grey = static_cast<int>(std::round(0.7 * 255));
    struct Case {
        const char* name;
        const RGBABitmap* source;
        CharmColor tint;
        double opacity;
        Pixel centre;
    } cases[] = {
        {"black on black is grey 0.7", &black, {0, 0, 0, 1}, 1, {grey, grey, grey, 255}},
        {"red tint raised to a peak of 0.7", &black, {1, 0, 0, 0}, 1, {grey, 0, 0, 255}},
        {"a peak of 0.9 is used unchanged", &white, {0.8, 0.2, 0.2, 1}, 1, {230, 153, 153, 255}},
        {"opacity scales the premultiplied pixel", &white, {0.8, 0.2, 0.2, 1}, 0.5, {115, 77, 77, 128}},
    };
    // The glow colour is halfway between the picture's average and the tint: white with (0.8, 0.2,
    // 0.2) gives (0.9, 0.6, 0.6), or 230, 153, 153. Black with red gives (0.5, 0, 0), whose peak
    // is raised to 0.7. Black with black has no peak to scale, hence the grey. The tint's alpha of
    // 0 in the second case changes nothing.
    for (const auto& c : cases) {
        const auto glow = RGBABitmap::glow(*c.source, 1, c.tint, c.opacity);
        ASSERT_TRUE(glow) << c.name;
        EXPECT_EQ(glow->width, 13) << c.name;
        EXPECT_EQ(at(*glow, 6, 6), c.centre) << c.name;
        // Blurred alpha of 1/729 is below 0.002: left fully transparent.
        EXPECT_EQ(at(*glow, 0, 0), kClear) << c.name;
        // In the middle of the left edge the weight is 1/27 across and 17/27 down, about 0.023
        // together, so the glow does reach the border there.
        EXPECT_GT(at(*glow, 0, 3)[3], 0) << c.name;
    }
    EXPECT_FALSE(RGBABitmap::glow(black, 0, {1, 0, 0, 1}, 1));
    EXPECT_EQ(RGBABitmap::glow(RGBABitmap(3, 3), 1, {1, 0, 0, 1}, 1)->coverage(0), 0);
}

TEST(RGBABitmapTests, TintMovesColoursTowardsThePalette) {
    const CharmPalette palette{{1, 0, 0, 1}, {0.5, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    RGBABitmap b(4, 1);
    set(b, 0, 0, kBlack);         // luminance 0: towards deep (blue)
    set(b, 1, 0, {0, 0, 0, 128}); // the same at half alpha
    set(b, 2, 0, kWhite);         // luminance 1: towards light (green)
    struct Case {
        double strength;
        std::array<Pixel, 4> expected;
    } cases[] = {
        {0.5, {Pixel{0, 0, 128, 255}, Pixel{0, 0, 64, 128}, Pixel{128, 255, 128, 255}, kClear}},
        {1, {Pixel{0, 0, 255, 255}, Pixel{0, 0, 128, 128}, Pixel{0, 255, 0, 255}, kClear}},
        {3, {Pixel{0, 0, 255, 255}, Pixel{0, 0, 128, 128}, Pixel{0, 255, 0, 255}, kClear}},
    };
    // At strength 0.5 black goes halfway to blue, 127.5 rounded to 128, and at half alpha the
    // premultiplied blue is 64. Strength 3 gives the same as 1, so it is capped there. The fourth
    // pixel is transparent and must stay so.
    for (const auto& c : cases) {
        const auto tinted = RGBABitmap::tinted(b, palette, c.strength);
        ASSERT_TRUE(tinted);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(*tinted, x, 0), c.expected[static_cast<std::size_t>(x)]) << c.strength << " x=" << x;
    }
    // NaN fails every ordered comparison, so a test for strength <= 0 alone would let it through;
    // it must give none like zero and negative strengths.
    for (double none : {0.0, -1.0, std::nan("")})
        EXPECT_FALSE(RGBABitmap::tinted(b, palette, none)) << none;
}

TEST(RGBABitmapTests, OcclusionMaskMultipliesAlpha) {
    RGBABitmap b(4, 1);
    set(b, 0, 0, {10, 20, 30, 63});
    set(b, 1, 0, {10, 20, 30, 64});
    set(b, 2, 0, {100, 100, 100, 100});
    set(b, 3, 0, {200, 200, 200, 200});
    struct Case {
        double gain;
        std::array<int, 4> alpha;
    } cases[] = {{4, {252, 255, 255, 255}}, {2, {126, 128, 200, 255}}, {0, {0, 0, 0, 0}}};
    // With gain 4, alpha 63 becomes 252 while 64 would be 256 and is held at 255 instead of
    // wrapping to 0. The colour is dropped: each pixel of the mask is black with the new alpha.
    for (const auto& c : cases) {
        const auto mask = RGBABitmap::occlusionMask(b, c.gain);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->width, 4);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(*mask, x, 0), (Pixel{0, 0, 0, c.alpha[static_cast<std::size_t>(x)]})) << c.gain;
    }
}

namespace {

// The blur as the running sum over clamped indices, one line at a time: what the faster passes
// must give to the last bit.
void referenceBoxBlur(std::vector<double>& values, int width, int height, int radius) {
    const double window = 2.0 * radius + 1;
    std::vector<double> scratch(values.size());
    // One routine serves both directions: lineStep leads from one line to the next and stride from
    // one sample to the next. Rows use steps of width and 1, columns the reverse.
    auto pass = [&](const std::vector<double>& in, std::vector<double>& out, int lines, int length, std::size_t lineStep,
                    std::size_t stride) {
        for (int line = 0; line < lines; ++line) {
            const std::size_t base = static_cast<std::size_t>(line) * lineStep;
            // The index is clamped while still a signed int. Converted first, a negative index
            // would become a huge unsigned one. Clamping also lets the radius exceed the line's
            // length.
            auto at = [&](int i) { return in[base + static_cast<std::size_t>(std::clamp(i, 0, length - 1)) * stride]; };
            double sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += at(k);
            for (int i = 0; i < length; ++i) {
                out[base + static_cast<std::size_t>(i) * stride] = sum / window;
                // The window moves on only after its mean is written. The difference is formed
                // first and then added; adding and subtracting in two steps can round differently,
                // which an exact comparison would notice.
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    };
    pass(values, scratch, height, width, static_cast<std::size_t>(width), 1);
    pass(scratch, values, width, height, 1, static_cast<std::size_t>(width));
}

} // namespace

TEST(RGBABitmapTests, BoxBlurGivesTheRunningSumOfClampedIndicesToTheLastBit) {
    struct Case {
        int width, height, radius;
    } cases[] = {
        {1, 1, 3}, {5, 1, 1}, {1, 6, 2}, {3, 7, 5}, {7, 3, 5}, {17, 9, 2}, {40, 33, 6}, {64, 2, 31}, {12, 12, 6},
    };
    // A fixed seed makes a failure repeatable, and unsigned arithmetic wraps by definition. The
    // shift drops the low bits, which repeat quickly in a generator of this kind.
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " radius " << c.radius);
        std::vector<double> values(static_cast<std::size_t>(c.width) * c.height);
        // Alpha bytes as a shadow starts from, then values with fractions as later passes see.
        for (double& v : values)
            v = next() % 256;
        // Each round blurs the previous round's result, so rounding differences that whole numbers
        // would hide can show up later. The reference works on a copy taken before boxBlur
        // overwrites values.
        for (int round = 0; round < 3; ++round) {
            std::vector<double> expected = values, scratch;
            referenceBoxBlur(expected, c.width, c.height, c.radius);
            RGBABitmap::boxBlur(values, scratch, c.width, c.height, c.radius);
            for (std::size_t i = 0; i < values.size(); ++i)
                ASSERT_EQ(values[i], expected[i]) << "pass " << round << ", sample " << i;
        }
    }
}
