/*
 * Follows a user's picture through the steps that make it a charm: loading under size limits with
 * orientation and sRGB applied, clearing the background, fitting the visible part into a 512 pixel
 * square, and deriving mass, knot inset and palette. Most inputs are drawn in memory, encoded and
 * written to a temporary folder, so the expected numbers follow from a known drawing. Refusals
 * arrive as CharmImageError, and the tests compare its kind or the sentence shown to the user.
 * Files that are not regular, such as pipes and devices, get their own test with a count of the
 * bytes read.
 */
#include "Services/CharmImageProcessor.h"
#include "Utilities/RGBABitmapImage.h"

#include "CharmTestImages.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <fstream>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovrel;
using namespace tovrel::test;
namespace fs = std::filesystem;

namespace {

// Red on the left half, blue on the right: orientation shows in the corners.
QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// For JPEG, Qt stores the transformation as orientation metadata and leaves the pixels as drawn,
// which is what the rotated case needs.
std::string encoded(const QImage& image, const char* format, QImageIOHandler::Transformations transform = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transform);
    EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
    return bytes.toStdString();
}

// The checksum PNG uses for its chunks, one bit at a time: the register starts as all ones and is
// inverted at the end.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, so they must already exist. For example, 60000 is 0xEA60 and is
// written as 00 00 EA 60.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// A real PNG whose header claims another size (its checksum mended, so only the size lies).
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png = encoded(halves(4, 4), "png");
    // A PNG has 8 signature bytes, a 4 byte length and the type IHDR at 12, which puts the width
    // at 16 and the height at 20.
    putBigEndian(png, 16, width);
    putBigEndian(png, 20, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12. It has
    // to be computed after both sizes are written, or the decoder could reject the file for its
    // checksum instead of its size.
    putBigEndian(png, 29, crc32(png.substr(12, 17)));
    return png;
}

// Four times as tall as wide, so a result with its sides swapped or its proportions lost is
// noticed.
const char* const kSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="40" viewBox="0 0 10 40">)"
                         R"(<rect width="10" height="40" fill="#00ff00"/></svg>)";

// A GIF of one pixel, byte for byte.
const std::string kGIF("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                       "\x02\x02\x44\x01\x00;",
                       35);

// A case expects either a size and corner colour or a refusal; an empty refusal means the picture
// must load.
struct LoadCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    QSize size;      // of an accepted picture
    QColor topLeft;  // its corner after orientation
    std::string refusal; // the sentence of a refused one
};

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Lossy formats do not return exact colours, so each channel may be off by up to 39, still far
// less than the gap between red and blue.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// Bytes this thread has read through read(2) and its kin so far.
long long bytesReadByThisThread() {
    // The per-thread file keeps reads by other threads out of the count. Its lines are name and
    // number pairs, and the colon stays part of the name.
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    // Reached when the file cannot be opened or has no such line.
    return -1;
}

TEST(CharmImageProcessorTests, LoadsEachSupportedFormatAndRefusesTheRest) {
    const std::string unreadable = "The image could not be read.";
    const auto unsupported = [](const char* name) {
        return "\u201C" + std::string(name) + "\u201D is not a supported image. Choose a PNG, JPEG, WebP, HEIC or SVG file.";
    };
    const auto bytes = [](std::string content) { return [content](const fs::path& p) { writeFile(p, content); }; };
    // The padding goes in as an XML comment just before the six characters of the closing tag, so
    // the drawing stays well formed and only its length breaks the limit.
    const std::string bigSVG = std::string(kSVG).insert(std::string(kSVG).size() - 6,
                                                       "<!--" + std::string(CharmImageProcessor::kMaximumSVGBytes, 'x') + "-->");
    // Raster pictures are reduced to a longest side of 2048: 4000 × 3000 becomes 2048 × 1536.
    // Drawings are scaled to a longest side of 1024: 10 × 40 becomes 256 × 1024, and a bare 30 ×
    // 15 view box becomes 1024 × 512. Raster formats are recognised by content, so a PNG named
    // .dat loads and a GIF named .png is still refused as a GIF. SVG is accepted only under its
    // own extension.
    const LoadCase cases[] = {
        {"photo.png", bytes(encoded(halves(64, 48), "png")), {64, 48}, Qt::red, {}},
        {"photo.jpg", bytes(encoded(halves(64, 48), "jpeg")), {64, 48}, Qt::red, {}},
        // Stored landscape with the orientation "rotate 90° clockwise": shown portrait, red on top.
        {"rotated.JPG", bytes(encoded(halves(64, 48), "jpeg", QImageIOHandler::TransformationRotate90)), {48, 64},
         Qt::red, {}},
        {"photo.webp", bytes(encoded(halves(64, 48), "webp")), {64, 48}, Qt::red, {}},
        {"two-halves.heic", [](const fs::path& p) { fs::copy_file(dataPath("Intake/two-halves.heic"), p); }, {64, 48},
         Qt::red, {}},
        {"a png by any name.dat", bytes(encoded(halves(8, 8), "png")), {8, 8}, Qt::red, {}},
        {"huge.png", bytes(encoded(halves(4000, 3000), "png")), {2048, 1536}, Qt::red, {}},
        {"drawing.svg", bytes(kSVG), {256, 1024}, Qt::green, {}},
        {"big.svg", bytes(bigSVG), {}, {}, unreadable},
        {"flat.svg", bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="0"><rect width="10" height="4"/></svg>)"),
         {}, {}, unreadable},
        {"box.svg", bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 15"><rect width="30" height="15" fill="red"/></svg>)"),
         {1024, 512}, Qt::red, {}},
        {"svg inside.png", bytes(kSVG), {}, {}, unreadable},
        {"drawing", bytes(kSVG), {}, {}, unreadable},
        {"moving.gif", bytes(kGIF), {}, {}, unsupported("moving.gif")},
        {"old.bmp", bytes(encoded(halves(8, 8), "bmp")), {}, {}, unsupported("old.bmp")},
        {"scan.tiff", bytes(encoded(halves(8, 8), "tiff")), {}, {}, unsupported("scan.tiff")},
        {"gif named.png", bytes(kGIF), {}, {}, unsupported("gif named.png")},
        {"notes.png", bytes("just some words, no picture\n"), {}, {}, unreadable},
        {"truncated.png",
         [](const fs::path& p) {
             // Half the file keeps a valid header, so the failure comes from the missing pixel
             // data and no partly decoded picture may be returned.
             const std::string png = encoded(halves(64, 48), "png");
             writeFile(p, png.substr(0, png.size() / 2));
         },
         {}, {}, unreadable},
        {"claims 60000x60000.png", bytes(pngClaiming(60000, 60000)), {}, {}, unreadable},
        {"empty.png", bytes(""), {}, {}, unreadable},
        {"missing.png", [](const fs::path&) {}, {}, {}, unreadable},
        {"folder.png", [](const fs::path& p) { fs::create_directory(p); }, {}, {}, unreadable},
    };
    TemporaryFolder folder;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder.path() / c.name;
        c.make(file);
        try {
            const QImage image = CharmImageProcessor::load(file);
            ASSERT_TRUE(c.refusal.empty()) << "loaded, but should fail with: " << c.refusal;
            EXPECT_EQ(image.size(), c.size);
            EXPECT_TRUE(near(pixel(image, 1, 1), c.topLeft)) << pixel(image, 1, 1).name().toStdString();
            EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
        } catch (const CharmImageError& error) {
            // Also catches a good picture that was refused: its expected sentence is empty, so any
            // real message fails the comparison.
            EXPECT_EQ(error.localizedDescription(), c.refusal);
        }
    }
}

TEST(CharmImageProcessorTests, FifosAndDevicesAreUnreadableWithoutBeingRead) {
    TemporaryFolder folder;
    const fs::path fifo = folder.path() / "pipe.svg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path rasterFifo = folder.path() / "pipe.png";
    // This pipe has no writer, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(rasterFifo.c_str(), 0600), 0);
    // A writer keeps the FIFO full, so a read would find bytes rather than end.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string chunk(4096, '<');
    // The descriptor is non-blocking, so the loop ends when the pipe is full and write() returns
    // -1.
    while (::write(writer, chunk.data(), chunk.size()) > 0) {
    }
    // The device never reaches an end, so code that reads until end of file would not return.
    fs::create_symlink("/dev/zero", folder.path() / "zero.svg");
    fs::create_symlink("/dev/zero", folder.path() / "zero.png");
    for (const char* name : {"pipe.svg", "pipe.png", "zero.svg", "zero.png"}) {
        SCOPED_TRACE(name);
        const long long before = bytesReadByThisThread();
        try {
            CharmImageProcessor::load(folder.path() / name);
            ADD_FAILURE() << "loaded";
        } catch (const CharmImageError& error) {
            EXPECT_EQ(error.kind(), CharmImageError::Kind::unreadable);
        }
        // The bound below allows one byte past the limit, enough to tell an oversized file from
        // one exactly at it, and 4096 for the counter file.
        const long long read = bytesReadByThisThread() - before;
        // The counter's own file is read in between; the picture may not add more than the limit.
        EXPECT_LE(read, static_cast<long long>(CharmImageProcessor::kMaximumSVGBytes) + 1 + 4096);
    }
    ::close(writer);
}

TEST(CharmImageProcessorTests, ColourProfilesBecomeSRGB) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 50));
    // This only labels the pixels and leaves their values alone, so a loader that merely changed
    // the label would still return a red of 200.
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    TemporaryFolder folder;
    writeFile(folder.path() / "wide.png", encoded(image, "png"));
    const QImage loaded = CharmImageProcessor::load(folder.path() / "wide.png");
    EXPECT_EQ(loaded.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_GT(loaded.pixelColor(2, 2).red(), 200) << "display P3 orange is redder in sRGB";
}

// The folder does not exist, so the answer cannot depend on opening the file. Upper and lower case
// extensions are treated alike.
TEST(CharmImageProcessorTests, SupportIsDecidedByTheNameAlone) {
    const std::pair<const char*, bool> cases[] = {
        {"photo.heic", true}, {"photo.HEIF", true}, {"drawing.svg", true}, {"IMG_0001.JPG", true},
        {"a.jpeg", true},     {"b.webp", true},     {"c.png", true},       {"notes.txt", false},
        {"noextension", false}, {"anim.gif", false}, {"scan.tif", false},
    };
    for (const auto& [name, supported] : cases)
        EXPECT_EQ(CharmImageProcessor::isSupported(fs::path("/nowhere") / name), supported) << name;
}

TEST(CharmImageProcessorTests, FittingCentresTheVisibleContent) {
    // Content only in the upper half: a 100 × 50 bar at the top.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(50, 0, 100, 50, Qt::red);
    // The longer side becomes the fill times 512, with the fill held between 0.3 and 1. So 0.2
    // gives the same 153.6 as 0.3, 0.5 gives 256, and 1.5 gives 512; the height is half of that
    // because the bar is 100 × 50.
    const std::pair<double, double> fills[] = {{0.2, 153.6}, {0.3, 153.6}, {0.5, 256}, {1.5, 512}};
    for (const auto& [fill, side] : fills) {
        SCOPED_TRACE(fill);
        const QImage square = CharmImageProcessor::fitToSquare(image, fill);
        ASSERT_EQ(square.size(), QSize(512, 512));
        const auto bitmap = RGBABitmapImage::bitmap(square);
        const auto bounds = bitmap->opaqueBounds(8);
        ASSERT_TRUE(bounds);
        EXPECT_NEAR(bounds->width(), side, 1.5);
        EXPECT_NEAR(bounds->height(), side / 2, 1.5);
        // The bounds are inclusive pixel indices, so 1 is added to reach the far edge. A 256 wide
        // bar runs from 128 to 383, and (128 + 383 + 1) / 2 is 256.
        EXPECT_NEAR((bounds->minY + bounds->maxY + 1) / 2.0, 256, 1) << "centred, nothing of the empty half";
        EXPECT_NEAR((bounds->minX + bounds->maxX + 1) / 2.0, 256, 1);
    }
}

struct AnalysisCase {
    const char* what;
    QImage image;
    double mass;
    double knotInset;
};

TEST(CharmImageProcessorTests, AnalysisFollowsTheCoverageAndExtent) {
    QImage full(512, 512, QImage::Format_ARGB32_Premultiplied);
    full.fill(QColor(40, 80, 160));
    QImage small(512, 512, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    QPainter(&small).fillRect(192, 192, 128, 128, Qt::white);
    // Mass is the coverage times 0.8464, divided by the squared extent, times 3.2, plus 2, and
    // capped at 4.5. The small square covers 128² / 512² = 0.0625; its extent of 0.25 is raised to
    // 0.3, giving about 3.88. The disc fills π/4 of its own square, giving 4.127 whatever its
    // size. The full square would reach 4.70848 and meets the cap. The knot inset equals the
    // extent used.
    const AnalysisCase cases[] = {
        {"an opaque square (the formula gives 4.70848)", full, 4.5, 1},
        {"a centred 128 square: extent raised to 0.3", small, 0.0625 * 0.8464 / 0.09 * 3.2 + 2, 0.3},
        {"a centred disc", discImage(512, Qt::red, 0.6), 4.127, 0.6},
    };
    for (const AnalysisCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto analysis = CharmImageProcessor::analyze(c.image);
        EXPECT_NEAR(analysis.metrics.mass, c.mass, 0.01);
        EXPECT_NEAR(analysis.metrics.knotInset, c.knotInset, 0.01);
        EXPECT_EQ(analysis.metrics.radiusRatio, 0.12);
        EXPECT_FALSE(analysis.metrics.alongRope);
    }
    // One flat colour makes the palette predictable: secondary is 0.72 of it, deep is 0.45 of it,
    // and light moves 55 % of the way to white. Red 40 is about 0.157, so its light value is about
    // 0.621.
    const auto blue = CharmImageProcessor::analyze(full).palette;
    EXPECT_NEAR(blue.primary.blue, 160 / 255.0, 0.01);
    EXPECT_NEAR(blue.secondary.blue, 160 / 255.0 * 0.72, 0.01);
    EXPECT_NEAR(blue.deep.red, 40 / 255.0 * 0.45, 0.01);
    EXPECT_NEAR(blue.light.red, 40 / 255.0 + (1 - 40 / 255.0) * 0.55, 0.01);
}

// With no visible pixel there are no bounds to scale or measure, so both steps must throw instead
// of dividing by an empty extent.
TEST(CharmImageProcessorTests, EmptyPicturesHaveNothingToFitOrAnalyse) {
    QImage clear(64, 64, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_THROW(CharmImageProcessor::fitToSquare(clear, 0.8), CharmImageError);
    try {
        CharmImageProcessor::analyze(clear);
        ADD_FAILURE();
    } catch (const CharmImageError& error) {
        EXPECT_EQ(error, CharmImageError::noVisibleContent());
        EXPECT_EQ(error.localizedDescription(),
                  "Nothing was left after removing the background. Try an image with a clearer subject.");
    }
}

TEST(CharmImageProcessorTests, MeaningfulTransparencyAndPNGRoundTrip) {
    const QImage jpeg = QImage::fromData(QByteArray::fromStdString(encoded(halves(32, 32), "jpeg")));
    EXPECT_FALSE(CharmImageProcessor::hasMeaningfulAlpha(jpeg));
    EXPECT_TRUE(CharmImageProcessor::hasMeaningfulAlpha(discImage(64)));
    // At 100 × 100, each cleared column is exactly 1 % of the picture, which places the threshold
    // between 1 % and 3 %.
    QImage almost(100, 100, QImage::Format_ARGB32_Premultiplied);
    almost.fill(Qt::white);
    const auto clearColumns = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 100; ++y)
                almost.setPixelColor(x, y, QColor(0, 0, 0, 8)); // alpha 8 counts as transparent
    };
    clearColumns(0, 1);
    EXPECT_FALSE(CharmImageProcessor::hasMeaningfulAlpha(almost)) << "1 %";
    // Column 0 is already clear, so two more make three in all.
    clearColumns(1, 3);
    EXPECT_TRUE(CharmImageProcessor::hasMeaningfulAlpha(almost)) << "3 %";

    const QImage disc = discImage(64);
    // PNG keeps colour without premultiplied alpha, so the decoded picture is converted back
    // before the exact comparison.
    const QImage back = QImage::fromData(QByteArray::fromStdString(CharmImageProcessor::encodePNG(disc)), "png");
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32_Premultiplied), disc);
    EXPECT_THROW(CharmImageProcessor::encodePNG(QImage()), CharmImageError);
}

TEST(CharmImageProcessorTests, FloodFillClearsAFlatBackground) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter(&image).fillRect(16, 16, 32, 32, Qt::black);
    // The white touches every edge and is cleared, while the black square from 16 to 47 must stay
    // fully opaque.
    const QImage filled = CharmImageProcessor::floodFillBackground(image, 10);
    EXPECT_EQ(filled.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(filled.pixelColor(32, 32).alpha(), 255);
}

} // namespace
