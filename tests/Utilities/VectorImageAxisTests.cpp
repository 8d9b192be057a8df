/*
 * Checks how ink is found along a picture's vertical axis. InkRuns is tested first on hand-made
 * bitmaps, then VectorImage on small SVG files, where runs come back as fractions of the whole
 * picture. Results for a picture and body are kept in a cache shared by all pictures, so the
 * fixture empties it before each test; renderCount shows whether an answer came from that cache or
 * from a new drawing.
 */
#include "RasterTestSupport.h"

#include "Utilities/InkRuns.h"
#include "Utilities/VectorImage.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {
// A bitmap one pixel wide with the given alpha per row.
RGBABitmap column(const std::vector<int>& alphas) {
    RGBABitmap b(1, static_cast<int>(alphas.size()));
    // With a width of 1, row i starts at byte 4 × i, and its alpha is the fourth byte.
    for (std::size_t i = 0; i < alphas.size(); ++i)
        b.pixels[i * 4 + 3] = static_cast<std::uint8_t>(alphas[i]);
    return b;
}

class AxisTest : public ::testing::Test {
protected:
    void SetUp() override { VectorImage::resetAxisRunCache(); }
    TemporaryFolder folder;
};
} // namespace

TEST(InkRunsTests, RowsAboveAlpha40) {
    struct Case {
        std::vector<int> alphas;
        std::optional<InkRuns::Rows> expected;
    } cases[] = {
        {{0, 40, 40, 0}, std::nullopt},
        {{0, 41, 0}, InkRuns::Rows{1, 2, 1, 2}},
        {{0, 255, 255, 0, 0, 90, 0}, InkRuns::Rows{1, 3, 5, 6}},
        {{255, 0, 255, 255, 0, 255, 255}, InkRuns::Rows{0, 1, 5, 7}},
        {{255, 255, 255}, InkRuns::Rows{0, 3, 0, 3}},
    };
    // Each pair is a start row and an end row just past the run: rows 1 and 2 give 1, 3. Only the
    // first and last runs are reported, so the middle one in the fourth case is passed over, and a
    // single run fills both places.
    for (const auto& c : cases)
        EXPECT_EQ(InkRuns::rows(column(c.alphas)), c.expected);
    EXPECT_FALSE(InkRuns::rows(RGBABitmap()));
}

TEST(InkRunsTests, LowestCentralRunIgnoresTheOuterQuarters) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> rows; // row, '#' for ink
        std::optional<InkRuns::Central> expected;
    } cases[] = {
        {"outer ink below is ignored",
         {{2, "....####........"}, {3, "##.............."}},
         InkRuns::Central{2, 4, 7}},
        {"equally near runs: the left one", {{1, "......##.##....."}}, InkRuns::Central{1, 6, 7}},
        {"nearest the middle wins", {{1, "....##...##....."}}, InkRuns::Central{1, 9, 10}},
        {"none central", {{3, "#..............#"}}, std::nullopt},
    };
    // Of 16 columns only 4 to 11 count as central. Seen from column 8, the inner ends 7 and 9 are
    // equally near, so the left run wins. The columns returned include both ends, unlike the rows
    // above.
    for (const auto& c : cases) {
        RGBABitmap b(16, 4);
        for (const auto& [y, text] : c.rows)
            for (int x = 0; x < 16; ++x)
                if (text[static_cast<std::size_t>(x)] == '#') b.pixels[b.offset(x, y) + 3] = 41;
        EXPECT_EQ(InkRuns::lowestCentral(b), c.expected) << c.name;
    }
}

TEST_F(AxisTest, OneBlobGivesEqualFirstAndLastRuns) {
    auto picture = pictureOf(folder, "blob.svg",
                             svgDocument(100, 100, R"(<rect x="30" y="40" width="40" height="40"/>)"));
    const Rect body{0.2, 0.2, 0.6, 0.7};
    const auto first = picture->axisInkRun(body), last = picture->axisInkLastRun(body);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(*first, *last);
    const double row = body.height / 600;
    // The values are fractions of the picture, not of the body: the blob starts at 40 of 100, so
    // 0.4, where a fraction of the body would be (0.4 − 0.2) / 0.7 = 0.29.
    EXPECT_NEAR(first->top, 0.4, row);
    EXPECT_NEAR(first->bottom, 0.8, row);
    EXPECT_FALSE(picture->lastInkRun(body, 0.1)); // left of the blob
}

TEST_F(AxisTest, ALoopAboveTheBodyIsTheFirstRun) {
    auto picture =
        pictureOf(folder, "loop.svg",
                  svgDocument(100, 100,
                              R"(<circle cx="50" cy="25" r="10" fill="none" stroke="#000" stroke-width="4"/>)"
                              R"(<rect x="30" y="45" width="40" height="45"/>)"));
    const Rect body{0.3, 0.1, 0.4, 0.8};
    const auto first = picture->axisInkRun(body), last = picture->axisInkLastRun(body);
    ASSERT_TRUE(first && last);
    const double tolerance = 2 * body.height / 600;
    // The stroke is 4 wide on a radius of 10, so the loop's top covers 25 − 12 = 13 to 25 − 8 =
    // 17. Its bottom, 33 to 37, is a run between the first and the last and is not reported.
    EXPECT_NEAR(first->top, 0.13, tolerance);
    EXPECT_NEAR(first->bottom, 0.17, tolerance);
    EXPECT_NEAR(last->top, 0.45, tolerance);
    EXPECT_NEAR(last->bottom, 0.9, tolerance);
    // Off the centre line the loop's side is missed and only the body is crossed.
    const auto side = picture->lastInkRun(body, 0.4);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->top, 0.45, tolerance);
}

TEST_F(AxisTest, NoInkIsCachedAsNone) {
    auto picture =
        pictureOf(folder, "corner.svg", svgDocument(100, 100, R"(<rect width="10" height="10"/>)"));
    const Rect body{0.5, 0.5, 0.4, 0.4};
    EXPECT_FALSE(picture->axisInkRun(body));
    EXPECT_EQ(picture->renderCount(), 1);
    // Dropping the strip matters: otherwise the next call could find its answer there without
    // drawing, and the count would prove nothing about the axis cache. That call also asks for the
    // last run, so one entry must serve both ends.
    EXPECT_EQ(picture->purgeInterfaceRasters(), 1); // the strip went to the picture's cache
    EXPECT_FALSE(picture->axisInkLastRun(body));
    EXPECT_EQ(picture->renderCount(), 1); // answered by the axis cache
    VectorImage::resetAxisRunCache();
    EXPECT_FALSE(picture->axisInkRun(body));
    EXPECT_EQ(picture->renderCount(), 2);
}

TEST_F(AxisTest, AxisCacheIsKeyedByPictureNotAddress) {
    const std::string solid = svgDocument(10, 10, R"(<rect width="10" height="10"/>)");
    const Rect body{0.2, 0.2, 0.6, 0.6};
    auto first = pictureOf(folder, "solid.svg", solid);
    EXPECT_TRUE(first->axisInkRun(body));
    // The first picture must be freed before the second is made, or its address could not be used
    // again. The body is the same, so only the picture's identity keeps the two entries apart.
    first.reset();
    // A new picture, possibly at the same address, with no ink where the old one had it.
    auto second = pictureOf(folder, "empty.svg", svgDocument(10, 10, ""));
    EXPECT_FALSE(second->axisInkRun(body));
}

TEST_F(AxisTest, LowestInkNearTheCentre) {
    auto picture = pictureOf(folder, "foot.svg",
                             svgDocument(100, 100,
                                         R"(<rect x="30" y="20" width="40" height="73"/>)"
                                         R"(<rect x="2" y="20" width="8" height="78"/>)"));
    const auto lowest = picture->lowestInk({0, 0, 1, 1});
    ASSERT_TRUE(lowest);
    // The central block spans 30 to 70, so its middle is 0.5, and it ends at 20 + 73 = 93.
    EXPECT_NEAR(lowest->x, 0.5, 1.0 / 400);
    EXPECT_NEAR(lowest->y, 0.93, 0.1 / 40); // the foot at the left edge is lower but not central
}

TEST_F(AxisTest, ABodyWithoutWidthGivesNone) {
    auto picture = rasterFixture("quadrants.svg");
    for (const Rect& body : {Rect{0.5, 0, 0, 1}, Rect{0, 0, 1, 0}, Rect{std::nan(""), 0, 1, 1}}) {
        EXPECT_FALSE(picture->axisInkRun(body));
        EXPECT_FALSE(picture->axisInkLastRun(body));
        EXPECT_FALSE(picture->lastInkRun(body, 0.5));
        EXPECT_FALSE(picture->lowestInk(body));
    }
    // Such bodies must be turned away before any drawing, so the count stays at 0 after all the
    // calls, NaN included.
    EXPECT_EQ(picture->renderCount(), 0);
}
