#include "MenuBar/MenuBarIconArtwork.h"
#include "MenuBar/MenuBarIconGeometry.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(MenuBarIconGeometry, DerivedMeasuresOfTheGlyph) {
    namespace G = MenuBarIconGeometry;
    EXPECT_NEAR(G::top(), -2.343, 1e-12);
    EXPECT_NEAR(G::height(), 3.543, 1e-12);
    EXPECT_NEAR(G::scale(), 4.657, 1e-3);
    EXPECT_NEAR(G::centerY(), 12.127, 1e-3);
    // The drawing spans from the top of the highest bead to the bottom of the ring.
    EXPECT_NEAR(G::centerY() + G::top() * G::scale(), 1.22, 0.01);
    EXPECT_NEAR(G::centerY() + G::scale(), 16.78, 0.01);
}

int alphaAt(const QImage& image, double x, double y) {
    // (x, y) in the 18-point canvas.
    const double k = image.width() / MenuBarIconGeometry::canvas;
    return qAlpha(image.pixel(int(x * k), int(y * k)));
}

TEST(MenuBarIconArtwork, TheCentreDotIsFilledOnlyWhileTheOverlayShows) {
    namespace G = MenuBarIconGeometry;
    for (const int pixels : MenuBarIconArtwork::kPixelSizes) {
        const QImage shown = MenuBarIconArtwork::render(true, pixels, Qt::black);
        const QImage hidden = MenuBarIconArtwork::render(false, pixels, Qt::black);
        ASSERT_EQ(shown.size(), QSize(pixels, pixels));
        EXPECT_GT(alphaAt(shown, G::centerX, G::centerY()), 200) << pixels;
        // Below 22 pixels the empty dot's hole is under a pixel wide: lighter, not clear.
        EXPECT_LT(alphaAt(hidden, G::centerX, G::centerY()), pixels >= 22 ? 40 : 140) << pixels;
        // Between the inner ring and the ring: empty; the ring's right edge: drawn.
        const double between = G::centerX + 0.78 * G::scale();
        if (pixels >= 22) {
            EXPECT_LT(alphaAt(shown, between, G::centerY()), 60) << pixels;
        }
        EXPECT_GT(alphaAt(hidden, G::centerX + G::scale(), G::centerY()), 80) << pixels;
        // The middle bead, and nothing beside the glyph.
        EXPECT_GT(alphaAt(shown, G::centerX, G::centerY() + G::beads[1].centerY * G::scale()), 150) << pixels;
        EXPECT_EQ(alphaAt(shown, 1, 1), 0) << pixels;
    }
}

TEST(MenuBarIconArtwork, ColourFollowsTheScheme) {
    const QColor dark = MenuBarIconArtwork::color(true);
    const QColor light = MenuBarIconArtwork::color(false);
    EXPECT_GT(dark.lightness(), 200);  // light glyph on a dark panel
    EXPECT_LT(light.lightness(), 80);  // dark glyph on a light panel
    const QImage image = MenuBarIconArtwork::render(true, 36, dark);
    const QRgb dot = image.pixel(18, int(MenuBarIconGeometry::centerY() * 2));
    EXPECT_EQ(qRed(dot), dark.red());
    EXPECT_EQ(MenuBarIconArtwork::accessibilityLabel(false), QStringLiteral("Tovrel, overlay hidden"));
}

} // namespace
} // namespace tovrel
