#include "Views/Overlay/CordRaster.h"

#include "DrawingTestSupport.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <string>
#include <vector>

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

namespace {

CordRaster::Stroke roundStroke(QColor colour, double width, QPointF shift = {}, double opacity = 1) {
    CordRaster::Stroke s;
    s.fill = CordRaster::Fill{colour, std::nullopt};
    s.width = width;
    s.shift = shift;
    s.opacity = opacity;
    return s;
}

CordRaster::Stroke dashedStroke(QColor colour, double width, QPointF shift, CordRaster::Dash dash) {
    CordRaster::Stroke s = roundStroke(colour, width, shift);
    s.dash = dash;
    return s;
}

// A cord's strokes: glow, a shadow moved down, a gradient body at a layer's opacity, dashes
// moved aside, and a highlight moved up and left.
std::vector<CordRaster::Stroke> cordStrokes() {
    CordRaster::Stroke body = roundStroke(QColor(200, 120, 60), 4, {}, 0.7);
    body.fill.gradient = CordRaster::Gradient{{20, 6}, {52, 170}, QColor(90, 40, 20, 140), QColor(200, 120, 60)};
    return {roundStroke(QColor(90, 200, 255, 23), 20),
            roundStroke(QColor(90, 200, 255, 38), 12.4),
            roundStroke(QColor(0, 0, 0, 25), 10.4, {0, 3.2}),
            roundStroke(QColor(0, 0, 0, 36), 6, {0, 3.2}),
            body,
            dashedStroke(QColor(255, 240, 200, 77), 2.2, {-0.8, -0.8}, {2.5, 3.5, 0}),
            dashedStroke(QColor(40, 20, 10, 115), 1.8, {0.8, 0.8}, {2, 4, 3}),
            roundStroke(QColor(255, 250, 230, 97), 1.2, {-0.7, -0.7})};
}

bool anyInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
}

// The one sweep gives every pixel what the strokes drawn one after another give it: within two
// levels, as a run of one colour's strokes (the glow) is blended, and so rounded, once.
TEST(CordRasterTest, OneSweepDrawsWhatTheStrokesDrawOneByOne) {
    const std::vector<CordRaster::Stroke> strokes = cordStrokes();
    for (const double scale : {1.0, 2.0}) {
        for (const double opacity : {1.0, 0.5}) {
            QImage together = blankCanvas(90, 190, scale), apart = blankCanvas(90, 190, scale);
            paint(together, [&](QPainter& p) {
                p.setOpacity(opacity);
                ASSERT_TRUE(CordRaster::strokeAll(p, cordPath(), strokes));
            });
            paint(apart, [&](QPainter& p) {
                p.setOpacity(opacity);
                for (const CordRaster::Stroke& s : strokes) {
                    p.save();
                    p.setOpacity(opacity * s.opacity);
                    const QPainterPath moved = cordPath().translated(s.shift);
                    if (s.dash) {
                        ASSERT_TRUE(CordRaster::strokeDashed(p, moved, s.fill.colour, s.width, *s.dash));
                    } else {
                        ASSERT_TRUE(CordRaster::strokeRound(p, moved, s.fill, s.width));
                    }
                    p.restore();
                }
            });
            EXPECT_LE(largestChannelDifference(together, apart), 2) << scale << "x at " << opacity;
            EXPECT_TRUE(anyInk(together));
        }
    }
}

long pageFaultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Between two frames the turned images take what the heap has free. A cord drawn again must not
// then land its lists in fresh pages, a fault for each, as every frame of a first swing did.
TEST(CordRasterTest, ACordDrawnAgainAfterTheHeapIsTakenTakesNoFreshPages) {
    std::vector<QPointF> points;
    for (int i = 0; i < 240; ++i) points.emplace_back(20 + (i % 2) * 300 + i * 0.5, 4 + i * 3.2);
    const QPainterPath path = polyline(points);
    const std::vector<CordRaster::Stroke> strokes = cordStrokes();
    QImage image = blankCanvas(480, 800, 2);
    const auto draw = [&] {
        paint(image, [&](QPainter& p) { ASSERT_TRUE(CordRaster::strokeAll(p, path, strokes)); });
    };
    draw();
    std::vector<std::unique_ptr<char[]>> taken;
    for (int i = 0; i < 6000; ++i) {
        const std::size_t bytes = std::size_t{64} << (i % 11); // 64 B to 64 KB
        taken.emplace_back(new char[bytes]);
        taken.back()[0] = 1;
        taken.back()[bytes - 1] = 1;
    }
    const long before = pageFaultsSoFar();
    draw();
    EXPECT_LE(pageFaultsSoFar() - before, 8);
}

// One stroke it cannot draw and it draws none of them.
TEST(CordRasterTest, OneSweepRefusesWholeWhenAnyStrokeIsRefused) {
    std::vector<CordRaster::Stroke> strokes = cordStrokes();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::function<void(CordRaster::Stroke&)>> faults{
        [](CordRaster::Stroke& s) { s.width = 0; },
        [&](CordRaster::Stroke& s) { s.shift = QPointF(nan, 0); },
        [](CordRaster::Stroke& s) { s.dash = CordRaster::Dash{0, 1, 0}; },
        [](CordRaster::Stroke& s) { s.dash = CordRaster::Dash{1e-7, 1e-7, 0}; }, // finer than a pixel
    };
    for (const auto& fault : faults) {
        std::vector<CordRaster::Stroke> broken = strokes;
        fault(broken[3]);
        QImage image = blankCanvas(90, 190, 2);
        paint(image, [&](QPainter& p) { EXPECT_FALSE(CordRaster::strokeAll(p, cordPath(), broken)); });
        EXPECT_FALSE(anyInk(image));
    }
}

} // namespace

// Under a clip that holds every pixel the strokes reach (the overlay's repaint region), it draws
// what it draws unclipped; one pixel short of that, it leaves the cord to QPainter.
TEST(CordRasterTest, DrawsUnderAClipThatHoldsTheWholeCord) {
    const CordRaster::Fill fill{QColor(200, 120, 40, 230), std::nullopt};
    for (const double scale : {1.0, 2.0}) {
        const auto drawn = [&](const std::optional<QRegion>& clip, bool& drew) {
            QImage image = blankCanvas(90, 190, scale);
            paint(image, [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(3, 2);
                if (clip) p.setClipRegion(*clip);
                drew = CordRaster::strokeRound(p, cordPath(), fill, 6);
            });
            return image;
        };
        bool drew = false;
        const QImage free = drawn(std::nullopt, drew);
        ASSERT_TRUE(drew);
        // The cord's box grown by its half width and the soft pixel, in two rectangles.
        const QRegion holding = QRegion(16, 2, 48, 90) + QRegion(10, 92, 60, 82);
        EXPECT_EQ(drawn(holding, drew), free) << scale << "x";
        EXPECT_TRUE(drew);
        drawn(QRegion(17, 2, 47, 90) + QRegion(10, 92, 60, 82), drew);
        EXPECT_FALSE(drew) << scale << "x: a clip cutting the cord's edge";
    }
}

namespace {

// The same segments as one line and as separate two-point stretches.
QPainterPath joined(const std::vector<QPointF>& points) {
    return polyline(points);
}

QPainterPath apart(const std::vector<QPointF>& points) {
    QPainterPath path;
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.moveTo(points[i - 1]);
        path.lineTo(points[i]);
    }
    return path;
}

} // namespace

// A line is measured piece by piece, each pixel only from the pieces that can be nearest it;
// round-capped stretches of one segment each are measured from every piece. Both are the same
// union of capsules, so they must draw the same pixels, at joints most of all.
TEST(CordRasterTest, AJoinedLineDrawsWhatItsSegmentsDrawApart) {
    const std::vector<std::pair<std::string, std::vector<QPointF>>> lines{
        {"gentle curve, short and long pieces",
         {{40, 4}, {41, 6}, {42.5, 8}, {44, 10.2}, {46, 12}, {50, 40}, {51, 42}, {52.5, 44}, {60, 120}}},
        {"zigzag with sharp turns", {{20, 10}, {60, 20}, {22, 30}, {58, 34}, {30, 60}, {31, 61}, {70, 90}}},
        {"a turn back that brings far pieces near", {{30, 10}, {30, 80}, {36, 88}, {44, 80}, {44, 10}}},
        {"joints on pixel centres, level and upright",
         {{40.5, 10.5}, {40.5, 30.5}, {60.5, 30.5}, {60.5, 50.5}, {40.5, 50.5}, {40.5, 90.5}}},
        {"a repeated point and a piece of no length", {{30, 20}, {40, 50}, {40, 50}, {50, 80}, {50, 80}, {50, 80}}},
        {"starting above the image", {{40, -60}, {42, -30}, {45, -2}, {50, 20}, {44, 70}}},
        {"level line along a row", {{10, 50.5}, {40, 50.5}, {70, 50.5}, {80, 52}}},
    };
    // A glow of narrowing strokes in one colour, a widening run, a moved pair, a shaded body.
    CordRaster::Stroke body = roundStroke(QColor(200, 120, 60), 3, {}, 0.8);
    body.fill.gradient = CordRaster::Gradient{{20, 6}, {52, 170}, QColor(90, 40, 20, 140), QColor(200, 120, 60)};
    const std::vector<CordRaster::Stroke> strokes{roundStroke(QColor(90, 200, 255, 23), 20),
                                                  roundStroke(QColor(90, 200, 255, 38), 12.4),
                                                  roundStroke(QColor(90, 200, 255, 61), 7.4),
                                                  roundStroke(QColor(0, 0, 0, 30), 2.2, {0, 2.5}),
                                                  roundStroke(QColor(0, 0, 0, 30), 6.5, {0, 2.5}),
                                                  body,
                                                  roundStroke(QColor(255, 250, 230, 230), 0.8)};
    for (const auto& [name, points] : lines) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(name + " at " + std::to_string(scale));
            QImage one = blankCanvas(90, 130, scale), pieces = blankCanvas(90, 130, scale);
            paint(one, [&](QPainter& p) { ASSERT_TRUE(CordRaster::strokeAll(p, joined(points), strokes)); });
            paint(pieces, [&](QPainter& p) { ASSERT_TRUE(CordRaster::strokeAll(p, apart(points), strokes)); });
            EXPECT_TRUE(anyInk(one));
            // Where two pieces are equally near, each works the distance out its own way: a level
            // at most, at a few pixels.
            EXPECT_LE(largestChannelDifference(one, pieces), 1);
        }
    }
}

// Strokes of one colour along one line are blended once per pixel, from what they cover
// together; they must still give what they give drawn one after another (within two levels, as
// that is rounded three times), whether their edges lie far apart, closer than a pixel, or in
// no order.
TEST(CordRasterTest, ARunOfOneColourDrawsWhatItsStrokesDrawOneByOne) {
    const QColor colour(90, 200, 255, 60);
    const std::vector<std::pair<std::string, std::vector<double>>> runs{
        {"narrowing, edges apart", {15.5, 9.6, 5.9}},
        {"narrowing, edges within a pixel", {7.75, 4.8, 2.9}},
        {"narrowing, two the same", {6, 6, 2.5}},
        {"widening", {2.5, 6, 11}},
        {"in no order", {6, 11, 2.5, 8}},
    };
    for (const auto& [name, widths] : runs) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(name + " at " + std::to_string(scale));
            std::vector<CordRaster::Stroke> strokes;
            for (const double w : widths) strokes.push_back(roundStroke(colour, w));
            QImage together = blankCanvas(90, 190, scale), apart = blankCanvas(90, 190, scale);
            paint(together, [&](QPainter& p) { ASSERT_TRUE(CordRaster::strokeAll(p, cordPath(), strokes)); });
            paint(apart, [&](QPainter& p) {
                for (const double w : widths)
                    ASSERT_TRUE(CordRaster::strokeRound(p, cordPath(), {colour, std::nullopt}, w));
            });
            EXPECT_TRUE(anyInk(together));
            EXPECT_LE(largestChannelDifference(together, apart), 2);
        }
    }
}

// Four pixels at a time, the sweep must draw what the one-pixel code draws: the same integer
// blends, the same spans, a level at most apart where a coverage lies on a level's edge; eight
// at a time, exactly what four at a time draw, as every lane takes the same steps. Cords
// over a clear image and over one already drawn on, crossing both sides of it and ending at its
// last column, where a last group of fewer than four pixels is worked out.
TEST(CordRasterTest, FourPixelsAtATimeDrawWhatOneAtATimeDraws) {
    const std::vector<std::pair<std::string, QPainterPath>> cords{
        {"cord", cordPath()},
        {"zigzag with sharp turns", polyline({{20, 10}, {60, 20}, {22, 30}, {58, 34}, {30, 60}, {31, 61}, {70, 90}})},
        {"crossing the left side", polyline({{-10, 20}, {6, 60}, {-4, 120}, {20, 170}})},
        {"along the last column", polyline({{89.5, 5}, {89.5, 80}, {86, 120}, {95, 185}})},
        {"level, across the image", polyline({{-5, 50.5}, {40, 50.5}, {100, 52}})},
        {"one long slant, a row's span wide", polyline({{-5, 20}, {96, 44}})},
        {"level, running far past the image's side", polyline({{-5, 120.5}, {200, 121}, {420, 120}})},
    };
    for (const auto& [name, path] : cords) {
        for (const double scale : {1.0, 2.0}) {
            for (const bool onInk : {false, true}) {
                SCOPED_TRACE(name + " at " + std::to_string(scale) + (onInk ? " over ink" : ""));
                const auto drawn = [&](CordRaster::Kernel kernel) {
                    QImage image = blankCanvas(90, 190, scale);
                    if (onInk) image.fill(qRgba(40, 20, 90, 140)); // a premultiplied translucent violet
                    paint(image, [&](QPainter& p) {
                        p.setOpacity(0.8);
                        EXPECT_TRUE(CordRaster::strokeAll(p, path, cordStrokes(), kernel));
                    });
                    return image;
                };
                const QImage fast = drawn(CordRaster::Kernel::Fastest), four = drawn(CordRaster::Kernel::Four),
                             portable = drawn(CordRaster::Kernel::Portable);
                EXPECT_TRUE(anyInk(portable));
                EXPECT_LE(largestChannelDifference(four, portable), 1);
                // Eight at a time, where the processor runs that, draws the bits four at a time do.
                EXPECT_EQ(largestChannelDifference(fast, four), 0);
            }
        }
    }
}
