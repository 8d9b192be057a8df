#include "Views/Overlay/CordRaster.h"

#include "DrawingTestSupport.h"

#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace tovrel;
using namespace tovrel::test;

namespace {

QPainterPath polyline(const std::vector<QPointF>& points) {
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// A cord-like line: a long gentle curve with a bend, and a short second stretch.
QPainterPath cordPath() {
    QPainterPath path = polyline({{20, 6}, {24, 40}, {31, 80}, {42, 112}, {58, 136}});
    path.moveTo(60, 140);
    path.lineTo(52, 170);
    return path;
}

struct Difference {
    int worst = 0;         // largest per-pixel alpha difference, 0–255
    double totalRatio = 1; // drawn alpha of `mine` over the reference's
};

Difference compare(const QImage& mine, const QImage& reference) {
    Difference d;
    double a = 0, b = 0;
    for (int y = 0; y < mine.height(); ++y) {
        for (int x = 0; x < mine.width(); ++x) {
            const int p = qAlpha(mine.pixel(x, y)), q = qAlpha(reference.pixel(x, y));
            d.worst = std::max(d.worst, std::abs(p - q));
            a += p;
            b += q;
        }
    }
    d.totalRatio = b > 0 ? a / b : (a > 0 ? 2 : 1);
    return d;
}

struct Case {
    std::string name;
    double width;
    double scale;
    double opacity;
    std::optional<CordRaster::Dash> dash;
    double areaTolerance = 0.05; // lines under a pixel are spread over one, a little generously
};

} // namespace

// The rasteriser stands in for QPainter's stroker on the cord: it must draw the same shape.
TEST(CordRasterTest, DrawsWhatQtsStrokerDraws) {
    const Case cases[] = {
        {"hairline", 0.6, 1, 1, std::nullopt, 0.08},
        {"thin", 1.5, 1, 1, std::nullopt},
        {"thin at 2x", 1.5, 2, 1, std::nullopt},
        {"wide", 7.5, 1, 1, std::nullopt},
        {"wide at 2x", 7.5, 2, 0.6, std::nullopt},
        {"dashed", 1.2, 1, 1, CordRaster::Dash{2.4, 1.6, 0.7}},
        {"dashed at 2x", 0.9, 2, 1, CordRaster::Dash{0.8, 1.7, 1.1}},
    };
    const QColor colour = QColor::fromRgbF(0.3f, 0.2f, 0.1f, 0.8f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage mine = blankCanvas(80, 180, c.scale), reference = blankCanvas(80, 180, c.scale);
        paint(mine, [&](QPainter& p) {
            p.setOpacity(c.opacity);
            const bool drawn = c.dash
                                   ? CordRaster::strokeDashed(p, cordPath(), colour, c.width, *c.dash)
                                   : CordRaster::strokeRound(p, cordPath(), {colour, std::nullopt}, c.width);
            EXPECT_TRUE(drawn);
        });
        paint(reference, [&](QPainter& p) {
            p.setOpacity(c.opacity);
            QPen pen(colour, c.width, c.dash ? Qt::CustomDashLine : Qt::SolidLine,
                     c.dash ? Qt::FlatCap : Qt::RoundCap, c.dash ? Qt::MiterJoin : Qt::RoundJoin);
            if (c.dash) {
                pen.setDashPattern({c.dash->on / c.width, c.dash->off / c.width});
                pen.setDashOffset(c.dash->phase / c.width);
            }
            p.strokePath(cordPath(), pen);
        });
        const Difference d = compare(mine, reference);
        EXPECT_LE(d.worst, 90);
        EXPECT_NEAR(d.totalRatio, 1, c.areaTolerance);
    }
}

TEST(CordRasterTest, GradientRunsFromItsStartToItsEnd) {
    QImage image = blankCanvas(40, 200, 2);
    const CordRaster::Gradient g{{20, 10}, {20, 190}, QColor(255, 0, 0), QColor(0, 0, 255)};
    paint(image, [&](QPainter& p) {
        EXPECT_TRUE(CordRaster::strokeRound(p, polyline({{20, 0}, {20, 200}}), {g.end, g}, 6));
    });
    const QRgb top = image.pixel(40, 10), middle = image.pixel(40, 200), bottom = image.pixel(40, 390);
    EXPECT_GE(qRed(top), 250);
    EXPECT_LE(qBlue(top), 5);
    EXPECT_NEAR(qRed(middle), 128, 4);
    EXPECT_NEAR(qBlue(middle), 128, 4);
    EXPECT_GE(qBlue(bottom), 250);
    EXPECT_EQ(qAlpha(bottom), 255);
}

TEST(CordRasterTest, BlendsOverWhatIsThere) {
    QImage image = blankCanvas(20, 20);
    image.fill(qRgba(0, 0, 200, 200)); // premultiplied: a translucent blue
    paint(image, [&](QPainter& p) {
        EXPECT_TRUE(CordRaster::strokeRound(p, polyline({{0, 10}, {20, 10}}),
                                            {QColor(255, 0, 0, 128), std::nullopt}, 8));
    });
    const QRgb mixed = image.pixel(10, 10);
    EXPECT_NEAR(qAlpha(mixed), 128 + 200 * 127 / 255, 2);
    EXPECT_NEAR(qRed(mixed), 128, 2);
    EXPECT_NEAR(qBlue(mixed), 200 * 127 / 255, 2);
    EXPECT_EQ(qAlpha(image.pixel(10, 1)), 200); // beyond the stroke: untouched
}

// Anything it cannot reproduce is left to QPainter, untouched.
TEST(CordRasterTest, RefusesStatesItDoesNotReproduce) {
    const QColor colour(10, 20, 30, 200);
    const CordRaster::Fill fill{colour, std::nullopt};
    QPainterPath curved(QPointF(5, 5));
    curved.quadTo(QPointF(30, 5), QPointF(30, 30));
    QPainterPath invalid(QPointF(5, 5));
    invalid.lineTo(QPointF(30, 30));
    invalid.setElementPositionAt(1, std::nan(""), 30);
    const std::vector<std::pair<std::string, std::function<bool(QPainter&)>>> cases = {
        {"clipped",
         [&](QPainter& p) {
             p.setClipRect(0, 0, 10, 10);
             return CordRaster::strokeRound(p, cordPath(), fill, 2);
         }},
        {"rotated",
         [&](QPainter& p) {
             p.rotate(10);
             return CordRaster::strokeRound(p, cordPath(), fill, 2);
         }},
        {"stretched",
         [&](QPainter& p) {
             p.scale(2, 1);
             return CordRaster::strokeRound(p, cordPath(), fill, 2);
         }},
        {"erasing",
         [&](QPainter& p) {
             p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
             return CordRaster::strokeRound(p, cordPath(), fill, 2);
         }},
        {"aliased",
         [&](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing, false);
             return CordRaster::strokeRound(p, cordPath(), fill, 2);
         }},
        {"curved", [&](QPainter& p) { return CordRaster::strokeRound(p, curved, fill, 2); }},
        {"not finite", [&](QPainter& p) { return CordRaster::strokeRound(p, invalid, fill, 2); }},
        {"no width", [&](QPainter& p) { return CordRaster::strokeRound(p, cordPath(), fill, 0); }},
        {"no dash",
         [&](QPainter& p) {
             return CordRaster::strokeDashed(p, cordPath(), colour, 2, {0, 1, 0});
         }},
        {"dash finer than anything",
         [&](QPainter& p) {
             return CordRaster::strokeDashed(p, polyline({{0, 0}, {1e6, 0}}), colour, 2, {0.001, 0.001, 0});
         }},
        {"dash finer than anything, off the image",
         [&](QPainter& p) {
             return CordRaster::strokeDashed(p, polyline({{0, -1e5}, {1e6, -1e5}}), colour, 2,
                                             {0.001, 0.001, 0});
         }},
    };
    for (const auto& [name, draw] : cases) {
        SCOPED_TRACE(name);
        QImage image = blankCanvas(80, 180);
        paint(image, [&](QPainter& p) { EXPECT_FALSE(draw(p)); });
        EXPECT_EQ(compare(image, blankCanvas(80, 180)).worst, 0);
    }
    QImage plain(80, 180, QImage::Format_ARGB32);
    plain.fill(Qt::transparent);
    paint(plain, [&](QPainter& p) { EXPECT_FALSE(CordRaster::strokeRound(p, cordPath(), fill, 2)); });
}

TEST(CordRasterTest, DotsAndLinesFarOutsideTheImage) {
    QImage image = blankCanvas(40, 40);
    paint(image, [&](QPainter& p) {
        // A segment of no length (Qt's own lineTo would drop it) draws a round dot.
        QPainterPath dot(QPointF(20, 20));
        dot.lineTo(QPointF(25, 20));
        dot.setElementPositionAt(1, 20, 20);
        EXPECT_TRUE(CordRaster::strokeRound(p, dot, {Qt::black, std::nullopt}, 6));
        EXPECT_TRUE(
            CordRaster::strokeRound(p, polyline({{-1e7, -5e6}, {1e7, -5e6}}), {Qt::black, std::nullopt}, 6));
        EXPECT_TRUE(
            CordRaster::strokeRound(p, polyline({{-1e7, 39}, {1e7, 39}}), {Qt::black, std::nullopt}, 1));
    });
    EXPECT_EQ(alphaAt(image, {20, 20}), 255);
    EXPECT_EQ(alphaAt(image, {20, 25}), 0); // the dot is round, of radius 3
    EXPECT_EQ(alphaAt(image, {24, 20}), 0);
    EXPECT_GT(alphaAt(image, {5, 39}), 100); // the long line crosses the bottom row
    EXPECT_EQ(alphaAt(image, {5, 10}), 0);
}
