/*
 * Tests how a charm's artwork is divided into beads and a body, and where its cord is tied. The
 * small steps are checked first on bitmaps drawn in code: rows are measured, wide rows are joined
 * into runs, runs are trimmed, and the ink around the cord's column is searched for an eye or a
 * slot. The split itself is then run on two SVG fixtures, with results given as fractions of the
 * picture. The last test turns a body and a knot into insets for layout.
 */
#include "RasterTestSupport.h"

#include "Utilities/CharmArtworkSplitter.h"
#include "Utilities/VectorImage.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;
using Splitter = CharmArtworkSplitter;

namespace {

// A bitmap whose alpha is given per pixel; colour follows alpha (black ink).
RGBABitmap drawn(int w, int h, const std::function<int(int, int)>& alpha) {
    // Only the alpha byte, the fourth of each pixel, is written.
    RGBABitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.pixels[b.offset(x, y) + 3] = static_cast<std::uint8_t>(alpha(x, y));
    return b;
}

int distanceSquared(int x, int y, int cx, int cy) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy);
}

// A ring of ink around (50, 30), outer radius 12, hole radius 6, over a body from row 60 down.
int ringCharm(int x, int y) {
    // Both limits are squared radii. In column 50 this puts ink on rows 18 to 23 and 37 to 42 and
    // leaves the hole on rows 24 to 36; the expected hook rows below rest on these numbers.
    const int d = distanceSquared(x, y, 50, 30);
    if (d > 36 && d <= 144) return 255;
    return (y >= 60 && x >= 20 && x < 80) ? 255 : 0;
}

// Builds row extents that start at column 10: a width of 18 becomes columns 10 to 27, and 0
// becomes an empty row.
std::vector<Splitter::RowExtent> widths(const std::vector<int>& values) {
    std::vector<Splitter::RowExtent> rows;
    for (int w : values)
        rows.push_back(w > 0 ? Splitter::RowExtent{10, 10 + w - 1, w} : Splitter::RowExtent{});
    return rows;
}

void expectRect(const Rect& actual, const Rect& expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

} // namespace

TEST(CharmArtworkSplitterTests, RowsAreSolidOnlyWhenWiderThanTheMinimum) {
    RGBABitmap b = drawn(
        8, 3, [](int x, int y) { return (y == 0 && (x == 2 || x == 5)) || (y == 2 && x == 7) ? 9 : 8; });
    // Alpha 8 doesn't count as ink, 9 does. The width runs from the first to the last inked pixel,
    // gaps included: ink at 2 and 5 makes a width of 4.
    EXPECT_EQ(Splitter::rowProfile(b), (std::vector<Splitter::RowExtent>{{2, 5, 4}, {0, 0, 0}, {7, 7, 1}}));
    const auto runs = Splitter::solidRuns(widths({0, 17, 18, 18, 0, 30}), 17);
    // The limit is exclusive: 17 is dropped, the two rows of 18 form the run 2 to 3, and row 5
    // stands alone. A run holds its first and last row, then its leftmost and rightmost column.
    EXPECT_EQ(runs, (std::vector<Splitter::Run>{{2, 3, 10, 27}, {5, 5, 10, 39}}));
    EXPECT_TRUE(Splitter::solidRuns(widths({17, 17}), 17).empty());
    EXPECT_TRUE(Splitter::rowProfile(RGBABitmap()).empty());
}

// In the first row the widest is 40, so the limit is 10: row 1 with exactly 10 stays, while rows 4
// and 5 with 9 and 3 go. The columns are then taken again from the rows that remain.
TEST(CharmArtworkSplitterTests, TrimKeepsTheRowsAtLeastAQuarterOfTheWidest) {
    struct Case {
        std::vector<int> widths;
        Splitter::Run run, expected;
    } cases[] = {
        {{2, 10, 40, 40, 9, 3}, {0, 5, 0, 0}, {1, 3, 10, 49}},
        {{40, 40}, {0, 1, 0, 0}, {0, 1, 10, 49}},
        {{0, 0, 0}, {0, 2, 3, 4}, {0, 2, 3, 4}}, // nothing inked: unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(Splitter::trim(c.run, widths(c.widths)), c.expected);
    // Run ends are inclusive, so rows 20 to 49 are 30 high and columns 140 to 179 are 40 wide. A
    // run lists rows first, a rectangle x first.
    expectRect(Splitter::unitRect({20, 49, 140, 179}, 320), {140.0 / 320, 20.0 / 320, 40.0 / 320, 30.0 / 320},
               1e-15, "unit");
}

// A plain top puts the knot on the last of the tuck rows: the ring starts at row 18, so at scale
// 200 it is 18 + 5 - 1 = 22. If the ink ends sooner, the knot stays on its last row, which is 24
// for the stub on rows 20 to 24. With an eye, the knot goes halfway from the bar's top to the
// eye's: (18 + 24) / 2 = 21.
TEST(CharmArtworkSplitterTests, AttachmentOfDrawnTops) {
    // At scale 200: wide strip ±8, narrow ±2, tuck 5, m 10, big 32, small 2, reach 40, step 1.
    // At scale 400: tuck 10.
    struct Case {
        const char* name;
        std::function<int(int, int)> alpha;
        double scale;
        bool hook;
        // The knot's row, then the hook if one was found. Within the hook, the last number is the
        // slot's width: 0 for a closed ring, 3 for the gap over columns 49 to 51.
        Splitter::Attachment expected;
    } cases[] = {
        {"nothing strong in the wide strip",
         [](int x, int) { return x < 20 ? 255 : 64; },
         200,
         true,
         {10, std::nullopt}},
        {"a cord stub of 5 rows",
         [](int x, int y) { return (x >= 49 && x <= 51 && y >= 20 && y < 25) || y >= 40 ? 255 : 0; },
         400,
         false,
         {24, std::nullopt}},
        {"a stub longer than tuck",
         [](int x, int y) { return x >= 49 && x <= 51 && y >= 20 ? 255 : 0; },
         400,
         false,
         {29, std::nullopt}},
        {"ring: eye is the hole, knot halfway from bar to eye",
         ringCharm,
         200,
         true,
         {21, Splitter::HookRows{18, 24, 37, 50, 0}}},
        {"ring without hook detection is a plain top", ringCharm, 200, false, {22, std::nullopt}},
        {"a slot open to the top",
         [](int x, int y) { return x >= 49 && x <= 51 && y < 30 ? 0 : ringCharm(x, y); },
         200,
         true,
         {22, Splitter::HookRows{19, 26, 36, 50, 3}}},
        {"an eye more than reach below the top",
         [](int x, int y) {
             // The cord starts at row 10 and the ring's hole, moved down by 50, at row 74. That is
             // beyond the reach of 40, so the top is plain and the knot lies at 10 + 5 - 1 = 14.
             if (x >= 48 && x <= 52 && y >= 10 && y < 60) return 255; // a long cord
             return ringCharm(x, y - 50);
         },
         200,
         true,
         {14, std::nullopt}},
    };
    for (const auto& c : cases) {
        const RGBABitmap b = drawn(100, 120, c.alpha);
        EXPECT_EQ(Splitter::attachment(b, {10, 119}, 50, c.scale, c.hook), c.expected) << c.name;
    }
    // Without pixels to examine, the first row of the given range is the answer, with no hook.
    EXPECT_EQ(Splitter::attachment(RGBABitmap(), {3, 9}, 0, 200, true),
              (Splitter::Attachment{3, std::nullopt}));
    // The range starts below the 10-row bitmap, and again its first row comes back.
    EXPECT_EQ(Splitter::attachment(drawn(10, 10, ringCharm), {20, 5}, 5, 200, true).knot, 20);
}

// The last argument gives the allowed height of the opening, here 2 to 20 rows. Rows 2 and 3 make
// a height of 2, which is accepted; one row is too short and 21 are too many. An opening of
// fitting height still needs ink on both sides to be an eye.
TEST(CharmArtworkSplitterTests, EyeColumnsNeedAnOpeningOfTheRightSizeWithWalls) {
    // A column x = 10 with ink rows 0–1, an opening, then ink again; walls 3 columns away.
    auto opening = [](int top, int end, bool walls) {
        return drawn(21, 60, [=](int x, int y) {
            if (x == 10) return (y < 2 || (y >= end && y < end + 2)) ? 255 : (y >= top && y < end ? 0 : 255);
            return walls && (x == 7 || x == 13) ? 255 : 0;
        });
    };
    struct Case {
        const char* name;
        RGBABitmap bitmap;
        std::optional<Splitter::EyeColumn> expected;
    } cases[] = {
        {"fits", opening(2, 12, true), Splitter::EyeColumn{2, 11, 10}},
        {"shortest allowed", opening(2, 4, true), Splitter::EyeColumn{2, 3, 10}},
        {"too short", opening(2, 3, true), std::nullopt},
        {"too tall", opening(2, 23, true), std::nullopt},
        {"no walls", opening(2, 12, false), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Splitter::eyeColumn(c.bitmap, 10, 0, 59, {2, 20}), c.expected) << c.name;
    // Column 40 lies outside the 21-pixel bitmap and must give nothing.
    EXPECT_FALSE(Splitter::eyeColumn(opening(2, 12, true), 40, 0, 59, {2, 20}));
}

TEST(CharmArtworkSplitterTests, OnlyAGapOpenAllTheWayUpIsASlot) {
    // The ring with a gap through its top; with a cap on row 18 the gap is closed above.
    auto slotted = [](bool capped) {
        return drawn(100, 120, [=](int x, int y) {
            // The cap inks the gap on row 18 only, so the rows below it look the same in both
            // bitmaps.
            if (x >= 49 && x <= 51 && y < 30) return capped && y == 18 ? 255 : 0;
            return ringCharm(x, y);
        });
    };
    const Splitter::Eye eye{25, 35, 50, 6};
    EXPECT_EQ(Splitter::slotted(slotted(false), eye, 19), (Splitter::SlotRows{19, 26}));
    EXPECT_EQ(Splitter::slotSpan(slotted(false), eye, 19), (Splitter::SlotSpan{19, 26, 3, 50}));
    // slotted looks just at the sides of the gap, so it reports the same rows with the cap in
    // place; slotSpan also demands a clear way up and refuses.
    EXPECT_EQ(Splitter::slotted(slotted(true), eye, 18), (Splitter::SlotRows{19, 26}));
    EXPECT_FALSE(Splitter::slotSpan(slotted(true), eye, 18));
    // Sides whose ink runs down to the eye's bottom give nothing.
    EXPECT_FALSE(Splitter::slotted(drawn(100, 120, [](int, int) { return 255; }), eye, 19));
}

// A gap is reported by its middle column, rounded down, and its width. In the first text the gaps
// 6 to 7 and 14 to 15 have their middles at 6 and 14, both 4 away from 10, so the left one wins.
// In the second the middles are 6 and 13, so the right one is nearer. Clear stretches at the ends
// of a row have ink on one side only and are not answered.
TEST(CharmArtworkSplitterTests, ClearRunPrefersTheNearestGapAndTheLeftOnATie) {
    auto row = [](const char* text) {
        const std::string s(text);
        return drawn(static_cast<int>(s.size()), 1,
                     [s](int x, int) { return s[static_cast<std::size_t>(x)] == '#' ? 255 : 0; });
    };
    struct Case {
        const char* text;
        int near;
        std::optional<Splitter::ClearRun> expected;
    } cases[] = {
        {".....#..######..#...", 10, Splitter::ClearRun{6, 2}},
        {".....#..####...#....", 10, Splitter::ClearRun{13, 3}},
        {".....#.#.#.#.#......", 10, std::nullopt}, // gaps one wide
        {"..........#.........", 10, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Splitter::clearRun(row(c.text), 0, c.near, 8), c.expected) << c.text;
    // The bitmap has a single row, so row 3 is out of range.
    EXPECT_FALSE(Splitter::clearRun(row("#..#"), 3, 2, 2));
}

// The picture has four solid runs from top to bottom: two beads, a ring and the body, numbered 0
// to 3. Beads take the first runs and the body reaches from its run down to row 300, so a later
// body run leaves what lies between out of both. No body run works like run 0 here. A negative
// bead count, a body run that is still one of the beads, or a run number past the last gives no
// result at all.
TEST(CharmArtworkSplitterTests, SplitFindsBeadsAndBody) {
    auto picture = rasterFixture("beaded.svg");
    const double px = 1.0 / 320;
    const Rect bead0{140 * px, 20 * px, 40 * px, 30 * px}, bead1{140 * px, 70 * px, 40 * px, 30 * px};
    struct Case {
        int beadCount;
        std::optional<int> bodyRun;
        // With the cord counted as drawn, the body begins at the first solid run, row 20;
        // otherwise the ink above it belongs to the body too, which here starts at row 0.
        bool cordDrawn;
        std::optional<Rect> body;
        std::vector<Rect> beads;
    } cases[] = {
        {2, 3, true, Rect{100 * px, 170 * px, 120 * px, 130 * px}, {bead0, bead1}},
        {0, 0, false, Rect{100 * px, 0, 120 * px, 300 * px}, {}},
        {0, 0, true, Rect{100 * px, 20 * px, 120 * px, 280 * px}, {}},
        {0, std::nullopt, true, Rect{100 * px, 20 * px, 120 * px, 280 * px}, {}},
        {1, 2, true, Rect{100 * px, 123 * px, 120 * px, 177 * px}, {bead0}}, // the ring's first solid row
        {2, 4, true, std::nullopt, {}},                                      // four solid runs only
        {-1, 0, true, std::nullopt, {}},
        {2, 1, true, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        // -9 stands for an absent body run in the failure messages.
        const std::string name = std::to_string(c.beadCount) + "/" + std::to_string(c.bodyRun.value_or(-9));
        const auto regions = Splitter::split(*picture, c.beadCount, c.bodyRun, c.cordDrawn, false);
        ASSERT_EQ(regions.has_value(), c.body.has_value()) << name;
        // The check above has already established that a missing result was expected.
        if (!regions) continue;
        // The ring's top edge is antialiased; the rectangles lie on whole pixels.
        expectRect(regions->body, *c.body, c.beadCount == 1 ? 1.5 * px : 1e-12, name);
        ASSERT_EQ(regions->beads.size(), c.beads.size()) << name;
        for (std::size_t i = 0; i < c.beads.size(); ++i)
            expectRect(regions->beads[i], c.beads[i], 1e-12, name);
        EXPECT_FALSE(regions->hook) << name;
    }
    // The cord meets a plain body at its top and is followed `tuck` rows down.
    const auto plain = Splitter::split(*picture, 2, 3, true, true);
    ASSERT_TRUE(plain && plain->knotY);
    // The knot is measured on a finer raster of 1600 rows, where the tuck is 40 rows. The centre
    // of the last one lies 39.5 rows below the body's top.
    EXPECT_NEAR(*plain->knotY, 170 * px + 39.5 / 1600, 1.0 / 1600);
    EXPECT_FALSE(plain->hook); // a hooked kind without an eye is answered as plain
}

TEST(CharmArtworkSplitterTests, SplitFindsTheHookOfARingToppedCharm) {
    auto picture = rasterFixture("hooked.svg");
    // The arguments are those of split in the same order: no beads, run 0, cord not drawn, hook
    // wanted.
    const auto regions = picture->regions(0, 0, false, true);
    ASSERT_TRUE(regions);
    const double px = 1.0 / 320, fine = 1.0 / 1600;
    expectRect(regions->body, {100 * px, 30 * px, 120 * px, 260 * px}, 1.5 * px, "body");
    ASSERT_TRUE(regions->hook);
    // Ring: outer radius 30, hole radius 18, centred at (160, 60) of 320.
    EXPECT_NEAR(regions->hook->barTop, 30 * px, 2 * fine);
    EXPECT_NEAR(regions->hook->eyeTop, 42 * px, 2 * fine);
    EXPECT_NEAR(regions->hook->eyeBottom, 78 * px, 2 * fine);
    EXPECT_NEAR(regions->hook->centreX, 0.5, 2 * fine);
    EXPECT_EQ(regions->hook->slotWidth, 0);
    ASSERT_TRUE(regions->knotY);
    // Halfway between the bar's top at 30 and the eye's top at 42.
    EXPECT_NEAR(*regions->knotY, 36 * px, 2 * fine);

    const auto plain = picture->regions(0, 0, false, false);
    ASSERT_TRUE(plain && plain->knotY);
    EXPECT_FALSE(plain->hook);
    // The same picture without hook detection is tied like a plain body, 39.5 fine rows below its
    // top.
    EXPECT_NEAR(*plain->knotY, 30 * px + (40 - 0.5) / 1600, 2 * fine);
}

// Lengths are in halves of s, the longer side of the body, measured from its centre. For a body
// from 0.4 to 0.9 with width 1, s is 1 and the centre 0.65, so a knot at 0.62 gives a cordInset of
// 0.03 * 2 = 0.06. knotInset raises this to at least 0.12 but not above height ÷ s, which is why
// the flat body gets 0.1. A missing or NaN knot counts as the body's top, and a body without size
// gives 1 throughout.
TEST(CharmArtworkRegionsTests, MeasuresFollowTheKnot) {
    struct Case {
        Rect body;
        std::optional<double> knotY;
        double topInset, cordInset, knotInset;
    } cases[] = {
        {{0, 0.2, 0.5, 0.6}, std::nullopt, 1, 1, 1}, // knot at the top
        {{0, 0.2, 0.5, 0.6}, 0.5, 1, 0, 0.12},       // knot at the centre
        {{0, 0.2, 0.5, 0.6}, 0.1, 1, 1, 1},          // above the body counts as its top
        {{0, 0.2, 0.5, 0.6}, 0.9, 1, -1, 0.12},      // below counts as its bottom
        {{0, 0.2, 0.5, 0.6}, std::nan(""), 1, 1, 1},
        {{0, 0.4, 1, 0.1}, std::nullopt, 0.1, 0.1, 0.1}, // never more than height ÷ s
        {{0, 0.4, 1, 0.5}, 0.62, 0.5, 0.06, 0.12},
        {{0.3, 0.3, 0, 0}, 0.3, 1, 1, 1}, // no size
    };
    for (const auto& c : cases) {
        const CharmArtworkRegions r{c.body, {}, c.knotY, std::nullopt};
        EXPECT_NEAR(r.topInset(), c.topInset, 1e-12) << c.body.height;
        EXPECT_NEAR(r.cordInset(), c.cordInset, 1e-12) << c.knotY.value_or(-1);
        EXPECT_NEAR(r.knotInset(), c.knotInset, 1e-12) << c.knotY.value_or(-1);
    }
}
