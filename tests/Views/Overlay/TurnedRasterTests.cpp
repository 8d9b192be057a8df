#include "Views/Overlay/TurnedRaster.h"

#include "Utilities/VectorImage.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

// Hard edges and ramps of alpha in every direction, colours that differ per channel, with the
// outermost `clear` rows and columns clear.
QImage synthetic(int width, int height, int clear) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = clear; y < height - clear; ++y)
        for (int x = clear; x < width - clear; ++x) {
            const int a = (x * 7 + y * 3) % 256;
            const bool hole = (x / 9 + y / 13) % 5 == 0;
            const int r = a * ((x * 13) % 256) / 255, g = a * ((y * 29) % 256) / 255, b = a * ((x ^ y) & 255) / 255;
            image.setPixel(x, y, hole ? 0 : qRgba(r, g, b, a));
        }
    // A solid block with a hard border.
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(width / 3, height / 4, width / 4, height / 3), QColor(230, 40, 90));
    return image;
}

// Ink only in a small patch off the centre, the rest clear: most of a turned draw's pixels then
// lie beyond its hull.
QImage patch(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QImage ink = synthetic(width / 3, height / 4, 0);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(width / 2, height / 5, ink);
    return image;
}

// Built-in artwork as the overlay keeps it: rendered from its picture, with a clear margin round it
// as a sprite's shadow leaves.
QImage artwork(const char* file, int side) {
    const VectorImage picture(VectorImage::Source::file(std::string(TOVREL_SOURCE_DIR) + "/resources/Charms/" + file));
    const auto raster = picture.raster(side, false);
    if (!raster) return {};
    QImage image(side + 16, side + 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(8, 8, raster->convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return image;
}

// What Qt's smooth, aliased draw makes, as the device image cache asks it.
QImage byQt(const QImage& source, QSize size, const QTransform& transform) {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(transform);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), source);
    return canvas;
}

QImage ours(const QImage& source, QSize size, const QTransform& transform, DirectBlit::Kernel kernel,
            DirectBlit::Ink* ink = nullptr, const TurnedRaster::InkHull* hull = nullptr) {
    QImage made(size, QImage::Format_ARGB32_Premultiplied);
    made.fill(0xdeadbeef); // every pixel must be written
    TurnedRaster::resample(source, transform, reinterpret_cast<std::uint32_t*>(made.bits()), size.width(),
                           size.height(), made.bytesPerLine(), kernel, ink, hull);
    return made;
}

QImage oursAlphas(const QImage& source, QSize size, const QTransform& transform, DirectBlit::Kernel kernel,
                  DirectBlit::Ink* ink, const TurnedRaster::InkHull* hull) {
    QImage made(size, QImage::Format_Alpha8);
    made.fill(0xab); // every pixel must be written
    TurnedRaster::resampleAlphas(source, transform, made.bits(), size.width(), size.height(),
                                 made.bytesPerLine(), kernel, ink, hull);
    return made;
}

// The first row whose ink differs, or -1.
int firstInkDifference(const DirectBlit::Ink& a, const DirectBlit::Ink& b) {
    if (a.rows.size() != b.rows.size()) return 0;
    for (std::size_t y = 0; y < a.rows.size(); ++y)
        if (a.rows[y].begin != b.rows[y].begin || a.rows[y].end != b.rows[y].end) return static_cast<int>(y);
    return -1;
}

struct Placed {
    QSize size;
    QTransform transform;
};

// The source scaled and turned about its centre, landing at a phase, on an image that holds the
// mapped part `part` of it with a pixel round it, as the cache cuts its makes.
Placed placed(const QImage& source, double degrees, double scaleX, double scaleY, QPointF phase, QRectF part) {
    QTransform turn;
    turn.rotate(degrees);
    const QTransform local = QTransform::fromTranslate(-source.width() / 2.0, -source.height() / 2.0) *
                             QTransform::fromScale(scaleX, scaleY) * turn *
                             QTransform::fromTranslate(phase.x(), phase.y());
    const QRectF box = local.mapRect(part);
    const int left = static_cast<int>(std::floor(box.left())) - 1, top = static_cast<int>(std::floor(box.top())) - 1;
    const QSize size(static_cast<int>(std::ceil(box.right())) + 1 - left,
                     static_cast<int>(std::ceil(box.bottom())) + 1 - top);
    return {size, local * QTransform::fromTranslate(-left, -top)};
}

std::string firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.pixel(x, y)) +
                       " against " + std::to_string(b.pixel(x, y));
    return "none";
}

struct Scale {
    double x, y;
};

} // namespace

// Across turns, scales, phases and sources, and cut as the cache cuts its makes (the whole source,
// or its ink with two pixels round it), our pixels are Qt's to the bit wherever we claim them, the
// vector loops' are the portable loops', and the ink found while making is the made image's; left
// to skip what lies beyond the source's ink, they still are; and made as alphas alone, they are
// the alphas of Qt's pixels.
TEST(TurnedRasterTest, WhereItClaimsQtsDrawItMakesQtsPixelsToTheBit) {
    const std::vector<std::pair<std::string, QImage>> sources = {
        {"synthetic", synthetic(150, 120, 2)},   {"synthetic, wide border", synthetic(97, 131, 5)},
        {"artwork", artwork("Daruma.svg", 204)}, {"thin artwork", artwork("Bead.svg", 64)},
        {"a patch of ink", patch(120, 140)},
    };
    // Near a quarter turn Qt weighs every pixel another way: 84 to 96 degrees at scale 1.
    const std::vector<double> turns = {0.25, -0.25, 1,   -1,  7.5,  -7.5, 33,     -33,    60,
                                       -75,  110,   -150, 84, -86, 88.5, 90.25, -91.75, 179.75, -179.75};
    // Stretched as well: the charms' sprites and masks are drawn slightly so.
    const std::vector<Scale> scales = {{1, 1},         {0.5, 0.5},        {0.37, 0.37}, {0.83, 0.83}, {1.6, 1.6},
                                       {2.1, 2.1},     {0.889, 0.972},    {0.8798, 0.8742}, {1.3, 0.8},
                                       {0.49, 0.51}};
    const std::vector<QPointF> phases = {{0, 0}, {0.5, 0.5}, {0.25, 0.75}};
    int claimed = 0;
    for (const auto& [name, source] : sources) {
        ASSERT_FALSE(source.isNull()) << name;
        const TurnedRaster::InkHull hull = TurnedRaster::InkHull::of(source);
        const QRectF whole(source.rect());
        const QRectF ink = QRectF(source.rect()).adjusted(3, 3, -3, -3);
        for (const double degrees : turns)
            for (const Scale scale : scales)
                for (const QPointF phase : phases)
                    for (const QRectF& part : {whole, ink}) {
                        const Placed at = placed(source, degrees, scale.x, scale.y, phase, part);
                        if (!TurnedRaster::matchesQt(source, at.transform)) continue;
                        ++claimed;
                        const QImage qt = byQt(source, at.size, at.transform);
                        DirectBlit::Ink ink;
                        const QImage fast = ours(source, at.size, at.transform, DirectBlit::Kernel::Fastest, &ink);
                        const QImage portable = ours(source, at.size, at.transform, DirectBlit::Kernel::Portable);
                        ASSERT_TRUE(fast == qt) << name << " at " << degrees << "°, scale " << scale.x << " × "
                                                << scale.y << ", phase " << phase.x() << ", " << phase.y() << ", "
                                                << (part == whole ? "whole" : "cut") << ": first difference "
                                                << firstDifference(fast, qt);
                        ASSERT_TRUE(portable == fast) << name << " at " << degrees << "°: first difference "
                                                      << firstDifference(portable, fast);
                        ASSERT_EQ(firstInkDifference(ink, DirectBlit::Ink::of(qt)), -1)
                            << name << " at " << degrees << "°: the ink found while making";
                        DirectBlit::Ink hullInk;
                        const QImage skipping =
                            ours(source, at.size, at.transform, DirectBlit::Kernel::Fastest, &hullInk, &hull);
                        ASSERT_TRUE(skipping == qt)
                            << name << " at " << degrees << "°, scale " << scale.x << " × " << scale.y
                            << ", within the hull: first difference " << firstDifference(skipping, qt);
                        ASSERT_EQ(firstInkDifference(hullInk, DirectBlit::Ink::of(qt)), -1)
                            << name << " at " << degrees << "°: the ink found within the hull";
                        const QImage qtAlphas = qt.convertToFormat(QImage::Format_Alpha8);
                        DirectBlit::Ink alphaInk;
                        const QImage alphas = oursAlphas(source, at.size, at.transform,
                                                         DirectBlit::Kernel::Fastest, &alphaInk, &hull);
                        ASSERT_TRUE(alphas == qtAlphas) << name << " at " << degrees << "°, scale " << scale.x
                                                        << " × " << scale.y << ": the alphas alone differ";
                        ASSERT_TRUE(oursAlphas(source, at.size, at.transform, DirectBlit::Kernel::Portable,
                                               nullptr, nullptr) == qtAlphas)
                            << name << " at " << degrees << "°: the portable loops' alphas differ";
                        ASSERT_EQ(firstInkDifference(alphaInk, DirectBlit::Ink::of(qtAlphas)), -1)
                            << name << " at " << degrees << "°: the alphas' ink";
                        // A window of them, its edges off the eights' own, is the same pixels.
                        const QRect window = QRect(QPoint(3, 2), at.size).adjusted(0, 0, -8, -5);
                        QImage part(window.size(), QImage::Format_Alpha8);
                        part.fill(0xab);
                        DirectBlit::Ink partInk;
                        TurnedRaster::resampleAlphas(source, at.transform, part.bits(), window, at.size,
                                                     part.bytesPerLine(), DirectBlit::Kernel::Fastest,
                                                     &partInk, &hull);
                        ASSERT_TRUE(part == qtAlphas.copy(window))
                            << name << " at " << degrees << "°: a window of the alphas differs";
                        ASSERT_EQ(firstInkDifference(partInk, DirectBlit::Ink::of(part)), -1)
                            << name << " at " << degrees << "°: the window's ink";
                    }
    }
    // Most of the table lies where our loops serve.
    EXPECT_GT(claimed, 1000);
}

// Where Qt takes another path, or where its rounding is not known, our loops do not claim its
// pixels.
TEST(TurnedRasterTest, OtherDrawsAreLeftToQt) {
    const QImage source = synthetic(80, 60, 2);
    const QRectF whole(source.rect());
    const auto claims = [&](const QImage& image, double degrees, Scale scale) {
        return TurnedRaster::matchesQt(image, placed(image, degrees, scale.x, scale.y, {0.5, 0.5}, whole).transform);
    };
    struct Case {
        const char* what;
        double degrees;
        Scale scale;
    };
    for (const Case& c : {Case{"unturned", 0, {1, 1}}, Case{"a half turn", 180, {1, 1}},
                          Case{"a quarter turn", 90, {1, 1}}, Case{"where Qt changes its weights", 82.82, {1, 1}},
                          Case{"there, halved", -93.585, {0.5, 0.5}}, Case{"much enlarged", 10, {3, 3}},
                          Case{"much reduced", 10, {0.3, 0.3}}, Case{"stretched too far", 7.5, {2.5, 0.8}},
                          Case{"reduced too far one way", -150, {0.49, 0.3}},
                          Case{"stretched too slightly to tell", 10, {1, 1 + 1e-12}}})
        EXPECT_FALSE(claims(source, c.degrees, c.scale)) << c.what;
    for (const Case& c : {Case{"turned", 10, {1, 1}}, Case{"turned back, halved", -33, {0.5, 0.5}},
                          Case{"enlarged", 120, {1.6, 1.6}}, Case{"near a quarter turn", -88, {1, 1}},
                          Case{"near three quarters", 272, {0.5, 0.5}}, Case{"stretched", 7.5, {1.3, 0.8}},
                          Case{"halved unevenly", -150, {0.49, 0.51}}})
        EXPECT_TRUE(claims(source, c.degrees, c.scale)) << c.what;

    EXPECT_FALSE(claims(source.convertToFormat(QImage::Format_ARGB32), 10, {1, 1})) << "not premultiplied";

    QTransform mirrored = placed(source, 10, 1, 1, {0, 0}, whole).transform;
    mirrored = QTransform::fromScale(-1, 1) * mirrored;
    EXPECT_FALSE(TurnedRaster::matchesQt(source, mirrored)) << "mirrored";
    QTransform sheared = placed(source, 10, 1, 1, {0, 0}, whole).transform;
    sheared = QTransform(1, 0, 0.3, 1, 0, 0) * sheared;
    EXPECT_FALSE(TurnedRaster::matchesQt(source, sheared)) << "sheared";
}
