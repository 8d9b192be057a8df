/*
 * Checks that pixelCount gives width times height for a well-formed data URI whose bytes are of
 * the declared type, and no value for anything else. The helpers at the top write headers byte by
 * byte for shapes such as an extended WebP or a JPEG with a thumbnail. One test runs a table of
 * accepted and refused values through a single comparison; the other takes a size that no picture
 * data backs.
 */
#include "Services/SVGEmbeddedImage.h"
#include "Services/SVGTestImages.h"

#include <gtest/gtest.h>

using tovrel::SVGEmbeddedImage::pixelCount;
using namespace tovrel::test;

namespace {

// Gives the lowest bytes of the value, lowest first, as RIFF, BMP and GIF headers store numbers:
// little(299, 3) is 2B 01 00. The count must not exceed 4, since shifting a 32-bit value by 32 is
// undefined.
std::string little(std::uint32_t value, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(value >> (8 * i));
    return out;
}

const std::string kSVG = R"(<svg xmlns="http://www.w3.org/2000/svg"><image href="x.png"/></svg>)";

// A JPEG whose first segment carries a thumbnail's frame header, before the image's own.
std::string jpegWithThumbnail() {
    // The length is passed because the bytes hold zeros, at which a plain literal would be cut
    // short.
    const std::string thumbnail = std::string("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
    // A segment's length counts its own two bytes, so 13 bytes of thumbnail give 15.
    const std::string app1 = std::string("\xFF\xE1", 2) + static_cast<char>(0) +
                             static_cast<char>(thumbnail.size() + 2) + thumbnail;
    // The second FF is a fill byte, which may stand before a marker. The frame gives the height
    // first, 0x30, then the width, 0x40: 3072 pixels, where the thumbnail's frame would give 1.
    return std::string("\xFF\xD8", 2) + app1 + std::string("\xFF\xFF\xC2\x00\x0B\x08\x00\x30\x00\x40\x01\x01\x11\x00", 14);
}

// Each side is stored less one in three bytes, so 300 by 200 is written as 299 by 199. A side of
// zero would wrap round to the largest 24-bit value.
std::string webpExtended(std::uint32_t width, std::uint32_t height) {
    return "RIFF" + little(30, 4) + "WEBP" + "VP8X" + little(10, 4) + little(0, 4) + little(width - 1, 3) +
           little(height - 1, 3);
}

} // namespace

TEST(SVGEmbeddedImageTests, AcceptsOnlyBytesOfTheDeclaredTypeWithAKnownSize) {
    const std::string png = encodedImage("PNG", 3, 2, Qt::red);
    const std::string jpeg = encodedImage("JPG", 5, 4, Qt::red);
    const std::string payload = base64(png);
    struct Case {
        std::string name;
        std::string value;
        // No value means refused, which is not the same as a count of zero. A BMP stored top down
        // has a negative height, so 4 by -5 must still count 20.
        std::optional<std::uint64_t> pixels;
    } cases[] = {
        {"png", dataURI("png", png), 6},
        {"jpeg", dataURI("jpeg", jpeg), 20},
        {"jpg, type in capitals", dataURI("JPG", jpeg), 20},
        {"lossless webp", dataURI("webp", encodedImage("WEBP", 9, 2, Qt::red)), 18},
        {"lossy webp", dataURI("webp", encodedImage("WEBP", 9, 2, Qt::red, 50)), 18},
        {"extended webp", dataURI("webp", webpExtended(300, 200)), 60'000},
        {"bmp", dataURI("bmp", encodedImage("BMP", 7, 3, Qt::red)), 21},
        {"bmp stored top down", dataURI("bmp", "BM" + std::string(12, '\0') + little(40, 4) + little(4, 4) + little(static_cast<std::uint32_t>(-5), 4)), 20},
        {"gif", dataURI("gif", "GIF89a" + little(640, 2) + little(2, 2) + std::string(3, '\0')), 1280},
        {"jpeg frame after a thumbnail", dataURI("jpeg", jpegWithThumbnail()), 0x30 * 0x40},
        {"white space around and inside", " \ndata:image/png;base64," + payload.substr(0, 9) + "\n  " + payload.substr(9) + " \t", 6},

        {"svg declared as png", dataURI("png", kSVG), std::nullopt},
        {"gzip declared as png", dataURI("png", gzipped(kSVG)), std::nullopt},
        {"svg behind a png signature", dataURI("png", std::string("\x89PNG\r\n\x1a\n", 8) + kSVG), std::nullopt},
        {"png declared as jpeg", dataURI("jpeg", png), std::nullopt},
        {"jpeg declared as png", dataURI("png", jpeg), std::nullopt},
        {"declared svg", dataURI("svg+xml", kSVG), std::nullopt},
        {"scheme in capitals, which the renderer opens as a file", "DATA:image/png;base64," + payload, std::nullopt},
        {"encoding in capitals", "data:image/png;BASE64," + payload, std::nullopt},
        {"not base64", "data:image/png," + png, std::nullopt},
        {"second payload after a comma", "data:image/png;base64,AAAA;base64," + payload, std::nullopt},
        {"padding inside", dataURI("png", png) + "=" + payload, std::nullopt},
        {"stray character", dataURI("png", png).insert(30, "*"), std::nullopt},
        {"signature only", dataURI("png", std::string("\x89PNG\r\n\x1a\n", 8)), std::nullopt},
        {"no width", dataURI("png", pngHeader(0, 10)), std::nullopt},
        {"gif without a screen size", dataURI("gif", "GIF87a" + little(0, 2) + little(5, 2)), std::nullopt},
        {"jpeg without a frame", dataURI("jpeg", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6)), std::nullopt},
        {"webp chunk of another kind", dataURI("webp", "RIFF" + little(4, 4) + "WEBPALPH" + std::string(12, '\0')), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pixelCount(c.value), c.pixels) << c.name;
}

// The product needs 64 bits: 65,536 squared is 2^32, which would wrap to 0 in 32 bits and look
// tiny.
TEST(SVGEmbeddedImageTests, SizesTakenFromTheHeaderNotTheData) {
    // A header alone can ask the renderer for a picture of any size; the size is what counts.
    EXPECT_EQ(pixelCount(dataURI("png", pngHeader(65'536, 65'536))), std::uint64_t{1} << 32);
}
