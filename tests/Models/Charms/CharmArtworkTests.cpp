/*
 * Checks what the three CharmArtwork constructors fill in: an outline keeps its path and details,
 * while a bitmap or vector picture gets the unit square as its silhouette and no details.
 */
#include "Models/Charms/CharmArtwork.h"
#include "Utilities/VectorImage.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(CharmArtworkTests, PictureArtworkHasASquareSilhouette) {
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, 1, 1));
    const CharmArtwork outline(circle, {CharmDetail{circle, CharmDetail::Stroke{CharmInk::glint, 0.02}}});
    EXPECT_EQ(outline.silhouette, circle);
    EXPECT_EQ(outline.details.size(), 1u);
    EXPECT_FALSE(outline.bitmap);
    EXPECT_FALSE(outline.vector);

    QImage image(4, 4, QImage::Format_RGBA8888_Premultiplied);
    const CharmArtwork raster(image);
    // The file need not exist, since the test only compares the pointer and never draws.
    auto picture = std::make_shared<VectorImage>(VectorImage::Source::file("/nonexistent.svg"));
    const CharmArtwork vector(picture, Rect{0.2, 0.3, 0.6, 0.6}, {Rect{0.4, 0, 0.2, 0.1}});
    for (const CharmArtwork* artwork : {&raster, &vector}) {
        EXPECT_EQ(artwork->silhouette.boundingRect(), QRectF(0, 0, 1, 1));
        // A rectangle path has five elements, one move and four lines, while an ellipse with the
        // same bounds has thirteen.
        EXPECT_EQ(artwork->silhouette.elementCount(), 5); // a rectangle, not an ellipse
        EXPECT_TRUE(artwork->details.empty());
        EXPECT_FALSE(artwork->drawRegion);
    }
    EXPECT_TRUE(raster.bitmap);
    EXPECT_TRUE(raster.beadRegions.empty());
    EXPECT_EQ(vector.vector, picture); // shared, not copied
    EXPECT_EQ(vector.bodyRegion, (Rect{0.2, 0.3, 0.6, 0.6}));
    EXPECT_EQ(vector.beadRegions.size(), 1u);
}
