/*
 * Checks which rectangle OpaqueCore picks from an image's alpha: fully opaque, crossing the middle
 * column, and covering the most cord, with width counted only up to the cord's width when that is
 * above 0. maskWith paints the masks, and a table runs each one through both of and kept, which
 * must agree.
 */
#include "Views/Overlay/OpaqueCore.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

// A clear 60 × 60 mask with opaque blocks; its middle column is x = 30.
QImage maskWith(const std::vector<QRect>& blocks, QColor colour = Qt::black) {
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the space around the blocks
    // would have arbitrary alpha.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const QRect& block : blocks)
        painter.fillRect(block, colour);
    return image;
}

TEST(OpaqueCoreTest, FindsTheOpaqueRectangleThroughTheMiddleThatCoversTheCordBest) {
    // aside ends at x = 25, so it misses the middle although its 676 pixels beat the column's 480.
    const QRect column(27, 0, 8, 60), band(0, 20, 60, 12), aside(0, 0, 26, 26);
    QImage nearlyOpaque = maskWith({column});
    nearlyOpaque.setPixelColor(30, 40, QColor(0, 0, 0, 254));
    const struct {
        const char* name;
        QImage image;
        int wide;
        QRect expected;
    } cases[] = {
        {"largest area: the band", maskWith({column, band}), 0, band},
        {"a cord as wide as the column: the column's height wins", maskWith({column, band}), 8, column},
        // 60 rows × 8 against 12 rows × 50.
        {"a cord wider than the column: the band", maskWith({column, band}), 50, band},
        {"a larger block off the middle is no use", maskWith({column, aside}), 0, column},
        {"alpha 254 is not opaque", nearlyOpaque, 8, QRect(27, 0, 8, 40)},
        {"nothing opaque", maskWith({}, QColor(0, 0, 0, 200)), 8, QRect()},
        {"no alpha channel: all opaque", maskWith({}).convertToFormat(QImage::Format_RGB32), 8,
         QRect(0, 0, 60, 60)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpaqueCore::of(c.image, c.wide), c.expected) << c.name;
        EXPECT_EQ(OpaqueCore::kept(c.image, c.wide), c.expected) << c.name;
    }
}

} // namespace
} // namespace tovrel
