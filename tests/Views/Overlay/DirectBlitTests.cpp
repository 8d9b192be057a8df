#include "Views/Overlay/DirectBlit.h"

#include "DrawingTestSupport.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// A mask with every level of alpha: a soft disc, a half-clear bar and clear corners.
QImage mask() {
    QImage image = blankCanvas(50, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient soft(QPointF(25, 20), 18);
    soft.setColorAt(0, QColor(0, 0, 0, 255));
    soft.setColorAt(0.6, QColor(200, 10, 10, 230));
    soft.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawEllipse(QPointF(25, 20), 18, 18);
    p.setBrush(QColor(0, 0, 90, 128));
    p.drawRect(QRectF(3.5, 4, 6, 30));
    return image;
}

// A 100 × 80 point canvas holding a cord-like stroke and a translucent wash over part of it,
// clear elsewhere.
QImage backdrop(double scale) {
    QImage canvas = blankCanvas(100, 80, scale);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 100, 0);
    wash.setColorAt(0, QColor(30, 200, 90, 40));
    wash.setColorAt(1, QColor(250, 120, 10, 250));
    p.fillRect(QRectF(0, 30, 100, 30), wash);
    p.setPen(QPen(QColor(240, 220, 180, 255), 3.2));
    p.drawLine(QPointF(10, 2), QPointF(70, 78));
    return canvas;
}

// Both loops: the one this processor runs and the one-pixel-at-a-time one others run.
constexpr DirectBlit::Kernel kernels[] = {DirectBlit::Kernel::Fastest, DirectBlit::Kernel::Portable};

const char* nameOf(DirectBlit::Kernel kernel) {
    return kernel == DirectBlit::Kernel::Fastest ? "fastest" : "portable";
}

// A loop, told the image's ink, left to walk every pixel, or reading the image kept as its ink alone.
enum class From { ink, everyPixel, packed };
struct Way {
    DirectBlit::Kernel kernel;
    From from;
};
constexpr Way ways[] = {{DirectBlit::Kernel::Fastest, From::ink},     {DirectBlit::Kernel::Fastest, From::everyPixel},
                        {DirectBlit::Kernel::Fastest, From::packed},  {DirectBlit::Kernel::Portable, From::ink},
                        {DirectBlit::Kernel::Portable, From::everyPixel}, {DirectBlit::Kernel::Portable, From::packed}};

std::string nameOf(const Way& way) {
    const char* from = way.from == From::ink ? ", inked" : way.from == From::packed ? ", packed" : ", every pixel";
    return std::string(nameOf(way.kernel)) + from;
}

// The ink a way tells the loop.
const DirectBlit::Ink* told(const Way& way, const DirectBlit::Ink& ink) {
    return way.from == From::ink ? &ink : nullptr;
}

struct Case {
    double scale;
    std::optional<QRectF> clip; // points
    QPoint at;                  // device pixels
    bool erases = true;         // whether anything is cleared
};

// Erased straight into the image by `direct`'s loop, or (none) by Qt's own destination-out draw of
// the mask, under the painter's clip (at its device's scale).
QImage erased(const Case& c, std::optional<Way> direct, bool alphas = false) {
    QImage canvas = backdrop(c.scale);
    const QImage m = alphas ? mask().convertToFormat(QImage::Format_Alpha8) : mask();
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(QRectF(0, 0, 100, 80).adjusted(1, 2, -1, -2));
    if (c.clip) p.setClipRect(*c.clip, Qt::IntersectClip);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.resetTransform();
    p.scale(1 / c.scale, 1 / c.scale); // device pixels
    if (direct) {
        const auto target = DirectBlit::targetOf(p);
        EXPECT_TRUE(target.has_value());
        if (target) {
            const DirectBlit::Ink ink = DirectBlit::Ink::of(m, direct->kernel);
            if (direct->from == From::packed) {
                // The alphas packed from the mask itself, as an erase's kept image is.
                const auto packed = DirectBlit::Packed::of(mask(), {}, alphas);
                EXPECT_TRUE(DirectBlit::erase(*target, c.at, packed, p.opacity(), direct->kernel));
            } else {
                EXPECT_TRUE(DirectBlit::erase(*target, c.at, m, p.opacity(), told(*direct, ink), direct->kernel));
            }
        }
    } else {
        p.drawImage(c.at, m);
    }
    p.end();
    return canvas;
}

// To the last bit what Qt's destination-out draw gives: under clips of whole device pixels (half
// points at 2x), over the canvas's edges, and where the target is clear; from the mask or from
// its alphas alone.
TEST(DirectBlitTest, ItClearsWhatQtsEraseClears) {
    const Case cases[] = {
        {1, std::nullopt, {20, 15}},
        {1, QRectF(25, 10, 20, 50), {20, 15}},
        {1, std::nullopt, {-12, 50}}, // over the left and bottom edges
        {2, std::nullopt, {40, 50}},
        {2, QRectF(30.5, 20, 11.5, 40.5), {45, 30}},
        {2, QRectF(80, 45, 40, 40), {175, 100}},       // beyond the right edge
        {2, QRectF(0, 0, 10, 10), {100, 80}, false}, // the clip misses the mask
    };
    for (const Case& c : cases) {
        const QImage qt = erased(c, std::nullopt);
        for (const Way& way : ways) {
            for (const bool alphas : {false, true})
                EXPECT_EQ(largestChannelDifference(erased(c, way, alphas), qt), 0)
                    << nameOf(way) << (alphas ? ", alphas alone" : "") << ", " << c.scale << "x, at " << c.at.x()
                    << "," << c.at.y();
        }
        EXPECT_EQ(largestChannelDifference(qt, backdrop(c.scale)) > 0, c.erases) << c.at.x() << "," << c.at.y();
    }
}

// Under a lower opacity, which Qt erases at sixteen bits a channel, it leaves the erase to Qt.
TEST(DirectBlitTest, UnderALowerOpacityTheEraseIsLeftToQt) {
    QImage canvas = backdrop(2);
    const QImage before = canvas;
    QPainter p(&canvas);
    p.setOpacity(0.8);
    const auto target = DirectBlit::targetOf(p);
    ASSERT_TRUE(target.has_value());
    for (const auto kernel : kernels) {
        EXPECT_FALSE(DirectBlit::erase(*target, QPoint(40, 50), mask(), p.opacity(), nullptr, kernel))
            << nameOf(kernel);
    }
    p.end();
    EXPECT_EQ(canvas, before);
}

struct Blend {
    double opacity;
    QPoint at;                 // device pixels
    std::optional<QRect> clip; // device pixels
};

// The 2x backdrop with `draw` done at the blend's opacity under its clip, by a painter in device
// pixels.
QImage blendedOver(const Blend& b, const std::function<void(QPainter&)>& draw) {
    QImage canvas = backdrop(2);
    QPainter p(&canvas);
    p.scale(0.5, 0.5);
    if (b.clip) p.setClipRect(*b.clip);
    p.setOpacity(b.opacity);
    draw(p);
    p.end();
    return canvas;
}

// The painter's target, which these painters all have.
DirectBlit::Target targetOf(QPainter& painter) {
    const auto target = DirectBlit::targetOf(painter);
    EXPECT_TRUE(target.has_value());
    return target.value_or(DirectBlit::Target{});
}

// The blend drawn by `direct` in every way gives, to the last bit, what Qt's `qt` draw gives.
void expectEveryWayDrawsAsQt(const Blend& b, const std::function<void(QPainter&)>& qt,
                             const std::function<void(QPainter&, const Way&)>& direct) {
    const QImage qts = blendedOver(b, qt);
    for (const Way& way : ways) {
        const QImage ours = blendedOver(b, [&](QPainter& p) { direct(p, way); });
        EXPECT_EQ(largestChannelDifference(ours, qts), 0)
            << nameOf(way) << ", opacity " << b.opacity << ", at " << b.at.x() << "," << b.at.y();
    }
}

// An image kept at half density: clear, opaque and part-clear pixels, with a width that leaves
// pixels beyond a run of four.
QImage halved() {
    QImage kept = blankCanvas(37, 23);
    QPainter p(&kept);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient soft(QPointF(18, 11), 16);
    soft.setColorAt(0, QColor(250, 200, 60, 255));
    soft.setColorAt(1, QColor(40, 90, 250, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawEllipse(QPointF(18, 11), 16, 11);
    p.fillRect(QRectF(2, 2, 5, 5), QColor(10, 200, 30));
    return kept;
}

// Each kept pixel over its two by two device pixels is, to the last bit, Qt's draw of the image
// doubled pixel for pixel: at every opacity, from even and odd device pixels, under a clip that
// cuts the image at an odd pixel, and over the canvas's edges.
TEST(DirectBlitTest, AHalvedImageBlendsAsQtBlendsItDoubled) {
    const QImage kept = halved();
    const QImage doubled = kept.scaled(kept.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const Blend blends[] = {
        {1, {40, 30}, std::nullopt},
        {1, {41, 29}, std::nullopt},
        {0.7, {41, 30}, QRect(47, 20, 33, 31)},
        {0.2, {-9, 120}, std::nullopt}, // over the left and bottom edges
        {1, {150, -7}, QRect(151, 0, 40, 30)},
    };
    for (const Blend& b : blends) {
        expectEveryWayDrawsAsQt(
            b, [&](QPainter& p) { p.drawImage(b.at, doubled); },
            [&](QPainter& p, const Way& way) {
                const DirectBlit::Ink ink = DirectBlit::Ink::of(kept, way.kernel);
                if (way.from == From::packed)
                    DirectBlit::blendDoubled(targetOf(p), b.at, DirectBlit::Packed::of(kept, ink), p.opacity(),
                                             way.kernel);
                else
                    DirectBlit::blendDoubled(targetOf(p), b.at, kept, p.opacity(), told(way, ink), way.kernel);
            });
    }
}

// A picture as a kept sprite is: clear corners and margins, rows whose ink starts and ends at
// every offset from a group of eight (one of them at the image's first and last pixel), opaque
// stretches longer than eight, translucent edges and a row of one pixel.
QImage sprite() {
    QImage image = blankCanvas(45, 31);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 90));
    p.drawEllipse(QPointF(22.3, 15.6), 17.4, 12.2);
    p.setBrush(QColor(20, 230, 250, 150));
    p.drawRect(QRectF(0, 6, 45, 2)); // across the whole width
    p.fillRect(QRectF(9, 28, 1, 1), QColor(255, 255, 0));
    return image;
}

// Each row's ink, found pixel by pixel.
TEST(DirectBlitTest, InkSpansEachRowFromItsFirstToItsLastPixelThatIsNotClear) {
    QImage image = sprite();
    // A pixel clear in alpha only would change the target under Qt's scalar blend: it is ink.
    image.setPixel(44, 3, 0x00000001u);
    for (const auto kernel : kernels) {
        const DirectBlit::Ink ink = DirectBlit::Ink::of(image, kernel);
        ASSERT_EQ(ink.rows.size(), static_cast<std::size_t>(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            int first = image.width(), last = -1;
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == 0) continue;
                first = std::min(first, x);
                last = x;
            }
            const DirectBlit::Ink::Row row = ink.rows[static_cast<std::size_t>(y)];
            if (last < 0) {
                EXPECT_EQ(row.begin, row.end) << nameOf(kernel) << ", row " << y;
            } else {
                EXPECT_EQ(row.begin, first) << nameOf(kernel) << ", row " << y;
                EXPECT_EQ(row.end, last + 1) << nameOf(kernel) << ", row " << y;
            }
        }
    }
    // Of alphas alone, where the alpha is not clear.
    const QImage alphas = image.convertToFormat(QImage::Format_Alpha8);
    const DirectBlit::Ink alphaInk = DirectBlit::Ink::of(alphas);
    ASSERT_EQ(alphaInk.rows.size(), static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        int first = image.width(), last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) continue;
            first = std::min(first, x);
            last = x;
        }
        const DirectBlit::Ink::Row row = alphaInk.rows[static_cast<std::size_t>(y)];
        EXPECT_EQ(row.begin, last < 0 ? image.width() : first) << "alphas, row " << y;
        EXPECT_EQ(row.end, last < 0 ? image.width() : last + 1) << "alphas, row " << y;
    }
    const DirectBlit::Ink whole = DirectBlit::Ink::of(image.convertToFormat(QImage::Format_ARGB32));
    ASSERT_EQ(whole.rows.size(), static_cast<std::size_t>(image.height()));
    EXPECT_EQ(whole.rows[0].begin, 0);
    EXPECT_EQ(whole.rows[0].end, image.width()) << "an image of another format is all ink";
}

// Pixel for pixel, to the last bit what Qt's draw of the image gives: at every opacity, under a
// clip, over the canvas's edges, told the ink or not.
TEST(DirectBlitTest, ABlendIsQtsDrawOfTheImage) {
    const QImage image = sprite();
    const Blend blends[] = {
        {1, {40, 30}, std::nullopt},
        {1, {41, 33}, QRect(47, 20, 33, 31)}, // cutting rows inside their ink
        {0.7, {13, 101}, std::nullopt},
        {0.2, {-9, 150}, std::nullopt}, // over the left and bottom edges
        {1, {170, -7}, std::nullopt},   // over the right and top edges
    };
    for (const Blend& b : blends) {
        const auto qt = [&](QPainter& p) { p.drawImage(b.at, image); };
        EXPECT_GT(largestChannelDifference(blendedOver(b, qt), backdrop(2)), 0);
        expectEveryWayDrawsAsQt(b, qt, [&](QPainter& p, const Way& way) {
            const DirectBlit::Ink ink = DirectBlit::Ink::of(image, way.kernel);
            if (way.from == From::packed)
                DirectBlit::blend(targetOf(p), b.at, DirectBlit::Packed::of(image, ink), p.opacity(), way.kernel);
            else
                DirectBlit::blend(targetOf(p), b.at, image, p.opacity(), told(way, ink), way.kernel);
        });
    }
}

// Blends held in a batch and applied row by row give, to the last bit, each blend applied in turn:
// translucent layers over one another (whose order shows), plain and doubled, from even and odd
// rows, each under a clip of its own, taller than the rows applied together, over the edges.
TEST(DirectBlitTest, ABatchGivesWhatEachBlendInTurnGives) {
    const QImage plain = sprite();
    const QImage half = halved();
    struct Held {
        bool doubled;
        double opacity;
        QPoint at;                 // device pixels
        std::optional<QRect> clip; // device pixels
    };
    const Held held[] = {
        {true, 1, {30, 21}, std::nullopt},
        {true, 0.6, {47, 30}, QRect(50, 25, 60, 70)},
        {false, 1, {52, 35}, std::nullopt},
        {false, 0.7, {60, 40}, QRect(40, 41, 60, 19)},
        {true, 0.9, {-9, 140}, std::nullopt},
        {false, 1, {57, 44}, std::nullopt},
        {false, 1, {170, -7}, std::nullopt},
    };
    for (const Way& way : ways) {
        const auto paint = [&](bool batched) {
            QImage canvas = backdrop(2);
            QPainter p(&canvas);
            std::optional<DirectBlit::Batch> batch;
            if (batched) batch.emplace(p, way.kernel);
            for (const Held& h : held) {
                DirectBlit::Target target = targetOf(p);
                if (h.clip) target.clip &= *h.clip;
                const QImage& image = h.doubled ? half : plain;
                const DirectBlit::Ink ink = DirectBlit::Ink::of(image, way.kernel);
                // Held packed, or whole with the ink told or found.
                const DirectBlit::Packed packed =
                    way.from == From::packed
                        ? DirectBlit::Packed::of(image, ink)
                        : DirectBlit::Packed::of(image, way.from == From::ink ? ink : DirectBlit::Ink{}, false,
                                                 DirectBlit::Packed::Rows::whole);
                if (batched && h.doubled)
                    batch->blendDoubled(target, h.at, packed, h.opacity);
                else if (batched)
                    batch->blend(target, h.at, packed, h.opacity);
                else if (h.doubled)
                    DirectBlit::blendDoubled(target, h.at, image, h.opacity, told(way, ink), way.kernel);
                else
                    DirectBlit::blend(target, h.at, image, h.opacity, told(way, ink), way.kernel);
            }
            batch.reset();
            p.end();
            return canvas;
        };
        const QImage inTurn = paint(false);
        EXPECT_GT(largestChannelDifference(inTurn, backdrop(2)), 0);
        EXPECT_EQ(largestChannelDifference(paint(true), inTurn), 0) << nameOf(way);
    }
}

// Kept as its ink alone or whole, an image gives back its own pixels, or its alphas alone; packed,
// it holds its rows' ink and no more.
TEST(DirectBlitTest, AKeptImageGivesBackItsPixels) {
    QImage image = sprite();
    image.fill(Qt::transparent);
    {
        // Clear rows at the top and in the middle, and one row of ink at the last pixel.
        QPainter p(&image);
        p.drawImage(QPointF(0, 3), sprite(), QRectF(0, 3, 45, 10));
        p.drawImage(QPointF(0, 16), sprite(), QRectF(0, 16, 45, 15));
        p.fillRect(QRectF(44, 14, 1, 1), QColor(255, 0, 0, 128));
    }
    const QImage alphas = image.convertToFormat(QImage::Format_Alpha8);
    const DirectBlit::Ink ink = DirectBlit::Ink::of(image);
    std::size_t inkPixels = 0;
    for (const DirectBlit::Ink::Row& r : ink.rows) inkPixels += static_cast<std::size_t>(r.end - r.begin);
    for (const auto rows : {DirectBlit::Packed::Rows::inkOnly, DirectBlit::Packed::Rows::whole}) {
        const bool packed = rows == DirectBlit::Packed::Rows::inkOnly;
        const DirectBlit::Packed kept = DirectBlit::Packed::of(image, {}, false, rows);
        ASSERT_FALSE(kept.isNull());
        EXPECT_EQ(kept.unpacked(), image) << (packed ? "ink only" : "whole");
        EXPECT_EQ(kept.size(), image.size());
        EXPECT_EQ(kept.ink().rows.size(), ink.rows.size());
        const DirectBlit::Packed mask = DirectBlit::Packed::of(image, ink, true, rows);
        EXPECT_EQ(mask.format(), QImage::Format_Alpha8);
        EXPECT_EQ(mask.unpacked(), alphas) << (packed ? "ink only" : "whole");
        EXPECT_EQ(DirectBlit::Packed::of(alphas, {}, false, rows).unpacked(), alphas);
        if (packed) {
            const std::size_t bookkeeping = ink.rows.size() * (sizeof(DirectBlit::Ink::Row) + sizeof(qsizetype));
            EXPECT_EQ(kept.sizeInBytes(), 4 * inkPixels + bookkeeping);
            EXPECT_EQ(mask.sizeInBytes(), inkPixels + bookkeeping);
        }
    }
    EXPECT_TRUE(DirectBlit::Packed::of(image.convertToFormat(QImage::Format_RGB32), {}).isNull())
        << "an image without alpha";
}

// Only a painter whose draws it can reproduce gives a target; the others are left to Qt.
TEST(DirectBlitTest, PaintersItCannotReproduceGiveNoTarget) {
    QImage canvas = blankCanvas(40, 40, 2);
    {
        QPainter p(&canvas);
        p.setClipRect(QRectF(2.25, 3, 10, 10)); // a quarter point at 2x: half a pixel
        EXPECT_FALSE(DirectBlit::targetOf(p).has_value()) << "a clip of part pixels";
        p.setClipRegion(QRegion(0, 0, 5, 5) + QRegion(10, 10, 5, 5));
        EXPECT_FALSE(DirectBlit::targetOf(p).has_value()) << "a clip of two rectangles";
        p.setClipRect(QRectF(2.5, 3, 10, 10));
        p.rotate(10);
        EXPECT_FALSE(DirectBlit::targetOf(p).has_value()) << "a turned painter under a clip";
        p.resetTransform();
        const auto target = DirectBlit::targetOf(p);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->clip, QRect(5, 6, 20, 20));
    }
    QImage grey(40, 40, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    QPainter p(&grey);
    EXPECT_FALSE(DirectBlit::targetOf(p).has_value()) << "an image without alpha";
}

} // namespace
