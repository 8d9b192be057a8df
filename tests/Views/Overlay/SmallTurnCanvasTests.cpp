#include "Views/Overlay/SmallTurnCanvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace tovrel;

namespace {

// Half of a metal ring, its ink reaching the picture's cut edge: as a hook's ring halves are made.
QImage ringHalf() {
    QImage image(48, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient metal(0, 0, 48, 40);
    metal.setColorAt(0, QColor(250, 230, 160));
    metal.setColorAt(1, QColor(120, 80, 20, 220));
    p.setPen(QPen(QBrush(metal), 14));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 8, 80, 144));
    return image;
}

struct Make {
    QSize size;
    QTransform transform;
};

// As the image cache makes a turned image: about the picture's centre, scaled, turned and placed at
// a phase, with a pixel to spare beyond its bounds on every side.
Make makeOf(const QImage& image, double scaleX, double scaleY, double degrees, QPointF phase) {
    QTransform turn;
    turn.rotate(degrees);
    const QTransform local = QTransform::fromTranslate(-image.width() / 2.0, -image.height() / 2.0) *
                             QTransform::fromScale(scaleX, scaleY) * turn *
                             QTransform::fromTranslate(phase.x(), phase.y());
    const QRectF box = local.mapRect(QRectF(image.rect()));
    const int left = static_cast<int>(std::floor(box.left())) - 1,
              top = static_cast<int>(std::floor(box.top())) - 1;
    const QSize size(static_cast<int>(std::ceil(box.right())) + 1 - left,
                     static_cast<int>(std::ceil(box.bottom())) + 1 - top);
    return {size, local * QTransform::fromTranslate(-left, -top)};
}

// What a painter of the made image's own draws.
QImage ownPainter(const QImage& image, const Make& make, bool smooth, bool antialiased) {
    QImage made(make.size, QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::transparent);
    QPainter p(&made);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.setTransform(make.transform);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), image);
    return made;
}

// Drawn on the kept canvas, or a null image when it declines.
QImage onCanvas(const QImage& image, const Make& make, bool smooth, bool antialiased) {
    QImage made(make.size, QImage::Format_ARGB32_Premultiplied);
    made.fill(QColor(1, 2, 3, 4));
    if (!SmallTurnCanvas::draw(image, make.size, make.transform, smooth, antialiased, made.bits())) return {};
    return made;
}

struct Case {
    double scaleX, scaleY, degrees;
    QPointF phase;
};

// The hook rings' poses (a twentieth of the picture's size, under half of it antialiased) and a few
// larger ones, over the whole circle, at whole and half pixels.
std::vector<Case> cases() {
    std::vector<Case> out;
    for (const auto& [sx, sy] : {std::pair{0.061, 0.061}, {0.0637, 0.0637}, {0.12, 0.09}, {0.3, 0.3}})
        for (const double degrees : {-179.75, -90.0, -41.5, -0.25, 0.0, 12.25, 45.0, 90.0, 133.75})
            for (const QPointF phase : {QPointF(0, 0), QPointF(0.5, 0), QPointF(0, 0.5), QPointF(0.5, 0.5)})
                out.push_back({sx, sy, degrees, phase});
    return out;
}

} // namespace

// Byte for byte what a painter of the made image's own draws, for every pose and hint, one draw
// after another on the one canvas, so that anything a draw left behind would show in the next.
TEST(SmallTurnCanvasTest, DrawsWhatAPainterOfTheMadeImagesOwnDraws) {
    const QImage image = ringHalf();
    for (const auto& [smooth, antialiased] :
         {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
        for (const Case& c : cases()) {
            const Make make = makeOf(image, c.scaleX, c.scaleY, c.degrees, c.phase);
            const QImage kept = onCanvas(image, make, smooth, antialiased);
            ASSERT_FALSE(kept.isNull()) << c.scaleX << " at " << c.degrees;
            EXPECT_TRUE(kept == ownPainter(image, make, smooth, antialiased))
                << c.scaleX << " × " << c.scaleY << " at " << c.degrees << " degrees, phase " << c.phase.x()
                << ", " << c.phase.y() << (smooth ? ", smooth" : "") << (antialiased ? ", antialiased" : "");
        }
    }
}

// Where the canvas cannot stand for the made image it draws nothing and says so: too large, or
// the image reaching beyond the made image's bounds, whose edges would cut it.
TEST(SmallTurnCanvasTest, DeclinesWhatItCannotStandForAndLeavesThePixels) {
    const QImage image = ringHalf();
    const Make large = makeOf(image, 0.5, 0.5, 30, {});
    Make cut = makeOf(image, 0.1, 0.1, 30, {});
    cut.transform *= QTransform::fromTranslate(-2, 0);
    Make tight = makeOf(image, 0.1, 0.1, 0, {});
    tight.size -= QSize(2, 0);
    for (const Make& make : {large, cut, tight}) {
        QImage made(make.size, QImage::Format_ARGB32_Premultiplied);
        made.fill(QColor(1, 2, 3, 4));
        const QImage before = made.copy();
        EXPECT_FALSE(SmallTurnCanvas::draw(image, make.size, make.transform, true, true, made.bits()))
            << make.size.width() << " × " << make.size.height();
        EXPECT_TRUE(made == before);
    }
    // Still drawing right after.
    const Make fits = makeOf(image, 0.1, 0.1, 30, {});
    EXPECT_TRUE(onCanvas(image, fits, true, true) == ownPainter(image, fits, true, true));
}

// Painting threads making at once: each make is the one its own painter gives, on the canvas or,
// while another thread holds it, as before.
TEST(SmallTurnCanvasTest, MakesOnSeveralThreadsAtOnceAreEachTheirOwn) {
    const QImage image = ringHalf();
    const std::vector<Case> all = cases();
    std::vector<QImage> expected;
    for (const Case& c : all)
        expected.push_back(
            ownPainter(image, makeOf(image, c.scaleX, c.scaleY, c.degrees, c.phase), true, true));
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < all.size(); ++i) {
                    const Case& c = all[(i + static_cast<std::size_t>(t) * 7) % all.size()];
                    const Make make = makeOf(image, c.scaleX, c.scaleY, c.degrees, c.phase);
                    QImage made(make.size, QImage::Format_ARGB32_Premultiplied);
                    if (!SmallTurnCanvas::draw(image, make.size, make.transform, true, true, made.bits()))
                        made = ownPainter(image, make, true, true);
                    if (!(made == expected[(i + static_cast<std::size_t>(t) * 7) % all.size()])) ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}
