#include "Views/Overlay/RopeStripGeometry.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::RopeStripGeometry;

namespace {

void fill(RGBABitmap& bitmap, int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            for (int k = 0; k < 4; ++k) bitmap.pixels[bitmap.offset(x, y) + k] = 255;
        }
    }
}

// One face-on link in rows top…top + 12 (rails around an open middle) and an edge-on joining
// link five pixels wide in every other row.
RGBABitmap singleLink(int top) {
    RGBABitmap picture(21, 40);
    const int c = 10;
    fill(picture, c - 5, c + 5, top, top + 1);
    fill(picture, c - 5, c + 5, top + 11, top + 12);
    fill(picture, c - 5, c - 3, top, top + 12);
    fill(picture, c + 3, c + 5, top, top + 12);
    for (int y = 0; y < 40; ++y) {
        if (y < top || y > top + 12) fill(picture, c - 2, c + 2, y, y);
    }
    return picture;
}

} // namespace

TEST(RopeStripGeometryTest, RopeWidthAveragesEveryRow) {
    RGBABitmap empty(8, 10);
    EXPECT_EQ(ropeWidth(empty), 0);
    RGBABitmap half(8, 10);
    fill(half, 2, 5, 0, 4); // four columns in half of the rows
    EXPECT_DOUBLE_EQ(ropeWidth(half), 2.0);
}

TEST(RopeStripGeometryTest, EndLinkFoundOnlyWhenTheOpenMiddleStartsInTheUpperHalf) {
    const std::optional<EndLink> upper = endLink(singleLink(5), 10);
    ASSERT_TRUE(upper);
    // The second repeat's hole decides; its rails are the second bar run, so the link starts one
    // row after the first repeat's rails.
    EXPECT_EQ(upper->linkTop, 18);
    EXPECT_EQ(upper->linkBottom, 48);
    EXPECT_DOUBLE_EQ(upper->eyeRow, 48 - 0.36 * (48 - 18));
    EXPECT_DOUBLE_EQ(upper->halfWidth, 1.5);

    EXPECT_FALSE(endLink(singleLink(25), 10));
    // Side rails sampled outside the picture.
    EXPECT_FALSE(endLink(singleLink(5), 40));
}

TEST(RopeStripGeometryTest, StraightRunsDropPointsWithinTolerance) {
    EXPECT_EQ(straightRuns({{0, 0}, {5, 5}, {10, 10}}), (std::vector<Point>{{0, 0}, {10, 10}}));
    EXPECT_EQ(straightRuns({{0, 0}, {5, 0.25}, {10, 0}}).size(), 2u);
    EXPECT_EQ(straightRuns({{0, 0}, {5, 0.26}, {10, 0}}).size(), 3u);
    EXPECT_EQ(straightRuns({{0, 0}, {1, 1}}).size(), 2u);
}

TEST(RopeStripGeometryTest, LongStraightStretchIsCutIntoOverlappingPieces) {
    const TileMetrics tile{40, 10, 4120, std::nullopt};
    const double width = 4, k = 0.4, V = 1;
    const double P = longestPiece(tile, k, width);
    EXPECT_DOUBLE_EQ(P, (4120 - 40 - 2) * k - V);
    const std::vector<Piece> out = pieces({{{0, 0}, {0, 2.5 * P}}}, {0}, {}, tile, width);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].overlap, 0);
    EXPECT_EQ(out[1].overlap, V);
    EXPECT_EQ(out[2].overlap, V);
    EXPECT_NEAR(out[1].origin.y, 2.5 * P / 3, 1e-9);
    EXPECT_NEAR(out[0].angle, 0, 1e-12); // straight down is local y
}

TEST(RopeStripGeometryTest, EveryPieceIsCoveredByTheStripWhateverItsPhase) {
    const TileMetrics tile{40, 10, 4120, std::nullopt};
    const double width = 4, k = width / tile.ropeWidth;
    const double P = longestPiece(tile, k, width);
    for (double start = 0; start < 40 * k; start += 0.37) {
        for (const Piece& piece : pieces({{{0, 0}, {0, 2 * P}}}, {start}, {}, tile, width)) {
            // The drawn strip ends at local y = (S − X)·k − v.
            EXPECT_GE((tile.stripHeight - piece.row) * k - piece.overlap, piece.length - 1e-9) << start;
        }
    }
}

TEST(RopeStripGeometryTest, HookedChainStretchEndsWithTheEyeRowOnTheHook) {
    const EndLink link{30, 20, 34, 2};
    const TileMetrics tile{40, 10, 4120, link};
    const double width = 5, k = 0.5;
    const std::vector<Point> hooked{{0, 0}, {0, 100}};
    const std::vector<Piece> out = pieces({hooked}, {0}, {{0.2, 100.3}}, tile, width);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].length, 100 - (30 - 20) * k, 1e-9);
    // Row eyeRow lands on the stretch's end.
    EXPECT_NEAR(std::fmod(out[0].row + 100 / k, 40), 30, 1e-9);

    // Too short to reach the link: nothing, while the next stretch keeps its own phase.
    const std::vector<Piece> two = pieces({{{0, 0}, {0, 3}}, {{0, 10}, {0, 50}}}, {0, 12}, {{0, 3}}, tile, width);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_NEAR(two[0].row, 12 / k, 1e-9);
}
