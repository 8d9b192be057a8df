/*
 * Checks the passage between Qt images and the program's own bitmap, which holds premultiplied
 * RGBA bytes in sRGB with no padding between rows. The first tests vary what Qt may hand over,
 * namely pixel format, row stride and colour space, and expect the same byte layout each time. The
 * later ones go back to an image and check the effects drawn from it, which return nothing for
 * empty input or zero strength. The last compares the image shadow with the shadow of the
 * converted bitmap.
 */
#include "Utilities/RGBABitmapImage.h"

#include <QColorSpace>
#include <gtest/gtest.h>
#include <vector>

using namespace tovrel;

namespace {
// The offset is that of the red byte; green, blue and alpha follow it. The result is int so that a
// failure prints numbers, not characters.
std::array<int, 4> bytesAt(const RGBABitmap& b, int x, int y) {
    const std::size_t o = b.offset(x, y);
    return {b.pixels[o], b.pixels[o + 1], b.pixels[o + 2], b.pixels[o + 3]};
}
} // namespace

// Colour is multiplied by alpha: red 255 at alpha 128 is stored as 128, and green 255 at alpha 51
// as 51. Formats without alpha come out opaque.
TEST(RGBABitmapImageTests, BytesAreRGBAPremultipliedWhateverTheImageFormat) {
    struct Case {
        QImage::Format format;
        QColor colour;
        std::array<int, 4> expected;
    } cases[] = {
        {QImage::Format_ARGB32_Premultiplied, QColor(255, 0, 0), {255, 0, 0, 255}}, // B,G,R,A in memory
        {QImage::Format_ARGB32, QColor(255, 0, 0, 128), {128, 0, 0, 128}},
        {QImage::Format_RGB32, QColor(0, 0, 255), {0, 0, 255, 255}},
        {QImage::Format_RGBA8888, QColor(0, 255, 0, 51), {0, 51, 0, 51}},
        {QImage::Format_Grayscale8, QColor(100, 100, 100), {100, 100, 100, 255}},
    };
    for (const auto& c : cases) {
        QImage image(3, 2, c.format);
        image.fill(c.colour);
        const auto bitmap = RGBABitmapImage::bitmap(image);
        ASSERT_TRUE(bitmap) << c.format;
        EXPECT_EQ(bitmap->width, 3);
        EXPECT_EQ(bitmap->height, 2);
        EXPECT_EQ(bitmap->pixels.size(), 24u);
        // Reads the last pixel, so a wrong row or column step would show up.
        EXPECT_EQ(bytesAt(*bitmap, 2, 1), c.expected) << c.format;
    }
}

TEST(RGBABitmapImageTests, RowPaddingIsSkipped) {
    // Each row has 12 bytes of pixels and 8 of padding, 20 in all.
    const int w = 3, h = 3, stride = 4 * w + 8;
    std::vector<uchar> memory(static_cast<std::size_t>(stride * h), 0xEE); // padding bytes are 0xEE
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                memory[static_cast<std::size_t>(y * stride + 4 * x + c)] = static_cast<uchar>(10 * y + x);
    // The image borrows this memory without copying it, so the vector has to outlive it.
    const QImage padded(memory.data(), w, h, stride, QImage::Format_RGBA8888_Premultiplied);
    ASSERT_EQ(padded.bytesPerLine(), stride);
    const auto bitmap = RGBABitmapImage::bitmap(padded);
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(bitmap->pixels[bitmap->offset(x, y)], 10 * y + x) << x << "," << y;
}

TEST(RGBABitmapImageTests, OtherColourSpacesAreConvertedToSRGB) {
    QImage plain(2, 2, QImage::Format_RGBA8888_Premultiplied);
    plain.fill(QColor(120, 160, 200));
    QImage srgb = plain, p3 = plain;
    // Setting a colour space only labels the image; the stored bytes stay as they were. The three
    // images therefore differ in meaning alone, and an unlabelled one is to be read as sRGB.
    srgb.setColorSpace(QColorSpace(QColorSpace::SRgb));
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const auto fromPlain = RGBABitmapImage::bitmap(plain), fromSrgb = RGBABitmapImage::bitmap(srgb),
               fromP3 = RGBABitmapImage::bitmap(p3);
    ASSERT_TRUE(fromPlain && fromSrgb && fromP3);
    EXPECT_EQ(*fromPlain, *fromSrgb);
    EXPECT_NE(*fromPlain, *fromP3);
    // Display P3's blue is more saturated than sRGB's: in sRGB the red channel drops.
    EXPECT_LT(fromP3->pixels[0], 120);
}

TEST(RGBABitmapImageTests, MakeImageRoundTripsAndEmptyGivesNone) {
    RGBABitmap bitmap(4, 3);
    // Goes pixel by pixel: red becomes the pixel's index, 0 to 11, and stays below the alpha of
    // 200, as premultiplied data requires.
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        bitmap.pixels[i] = static_cast<std::uint8_t>(i / 4);
        bitmap.pixels[i + 3] = 200;
    }
    const auto image = RGBABitmapImage::makeImage(bitmap);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image->colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(RGBABitmapImage::bitmap(*image), bitmap);

    // Empty images and zero strengths yield no result instead of an empty image, so callers must
    // test before using one.
    EXPECT_FALSE(RGBABitmapImage::makeImage(RGBABitmap()));
    EXPECT_FALSE(RGBABitmapImage::bitmap(QImage()));
    EXPECT_FALSE(RGBABitmapImage::bitmap(QImage(0, 4, QImage::Format_ARGB32)));
    EXPECT_FALSE(RGBABitmapImage::shadow(QImage(), 2, 0.34));
    EXPECT_FALSE(RGBABitmapImage::shadow(*image, 0, 0.34));
    EXPECT_FALSE(RGBABitmapImage::glow(*image, 0, {1, 0, 0, 1}, 1));
    EXPECT_FALSE(RGBABitmapImage::tinted(*image, CharmPalette::derived({1, 0, 0, 1}), 0));
    const auto shadow = RGBABitmapImage::shadow(*image, 2, 0.34);
    ASSERT_TRUE(shadow);
    // The shadow needs room around the image: 4 by 3 grows by 12 in both directions, six times the
    // blur argument of 2. The occlusion mask below keeps the original size.
    EXPECT_EQ(shadow->size(), QSize(16, 15));
    EXPECT_EQ(RGBABitmapImage::occlusionMask(*image, 1)->size(), QSize(4, 3));
}

// The shadow reads an image's alpha in place when its format holds it whole; it must be the
// shadow of the image's bitmap, whatever the format or colour space.
TEST(RGBABitmapImageTests, AShadowIsTheShadowOfTheImagesBitmapInEveryFormat) {
    QImage source(23, 17, QImage::Format_ARGB32);
    // Spreads alpha over many values, from 0 at the origin to 37 at (1, 0) and wrapping at 256, so
    // that a misplaced row, column or channel changes the shadow.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgba(x * 11 % 256, y * 15 % 256, 90, (x * 37 + y * 53) % 256));
    // Carries the same pixels under a Display P3 label, which changes the colours on conversion
    // but must not change the alpha that shapes the shadow.
    QImage p3 = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QImage images[] = {source,
                             source.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                             source.convertToFormat(QImage::Format_RGBA8888),
                             source.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
                             source.convertToFormat(QImage::Format_RGB32),
                             source.convertToFormat(QImage::Format_Alpha8),
                             p3};
    for (const QImage& image : images) {
        SCOPED_TRACE(image.format());
        const auto bitmap = RGBABitmapImage::bitmap(image);
        ASSERT_TRUE(bitmap);
        // The reference takes the long way, converting the whole image first; the direct call
        // below has to match it byte for byte.
        const auto expected = RGBABitmap::shadow(*bitmap, 3, 0.34);
        const auto shadow = RGBABitmapImage::shadow(image, 3, 0.34);
        ASSERT_TRUE(expected && shadow);
        EXPECT_EQ(RGBABitmapImage::bitmap(*shadow), *expected);
    }
}
