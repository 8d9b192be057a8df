#include "Services/OverlayPointer.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::OverlayPointer;

namespace {

RopeSnapshot snapshot(Point anchor, std::vector<std::pair<Point, double>> charms) {
    RopeSnapshot s;
    s.points = {anchor, anchor + Point{0, 10}};
    for (const auto& [center, radius] : charms) {
        CharmPlacement placement;
        placement.center = center;
        placement.radius = radius;
        s.charms.push_back(placement);
    }
    return s;
}

} // namespace

TEST(OverlayPointerTests, PendulumOffsetAtTheBottomCharmsAngle) {
    struct Case {
        Point charm;
        Point expected;
    };
    const Case cases[] = {
        {{100, 300}, {0, 0}},                                   // straight below
        {{300, 100}, {93.67496997597597, 65}},                  // level to the right: kept at 0.35 down
        {{-100, 100}, {-93.67496997597597, 65}},                // level to the left
        {{100, 0}, {93.67496997597597, 65}},                    // above the anchor
        {{100 + 60, 100 + 80}, {60, 20}},                       // 3-4-5: u = (0.6, 0.8)
        {{100.5, 100.5}, {0, 0}},                               // too close to tell
    };
    for (const Case& c : cases) {
        const Point swing = charmSwing(snapshot({100, 100}, {{c.charm, 20}}), 100);
        EXPECT_NEAR(swing.x, c.expected.x, 1e-9) << c.charm.x << "," << c.charm.y;
        EXPECT_NEAR(swing.y, c.expected.y, 1e-9) << c.charm.x << "," << c.charm.y;
    }
    EXPECT_EQ(charmSwing(RopeSnapshot::empty(), 100), (Point{}));
}

TEST(OverlayPointerTests, CharmColumnUnderTheAnchor) {
    const Rect frame{1000, 50, 740, 420};
    // Radii 8 and 10: at least 24 points wide; from the anchor to the bottom of the lowest charm.
    const auto column = charmColumn(snapshot({370, 4}, {{{370, 100}, 8}, {{370, 204}, 10}}), frame, false);
    ASSERT_TRUE(column);
    EXPECT_EQ(*column, (Rect{1000 + 370 - 12, 54, 24, 200 + 10}));
    // A radius of 30 makes it 60 wide; a charm holding its own cord reaches the panel's bottom.
    const auto own = charmColumn(snapshot({370, 4}, {{{370, 204}, 30}}), frame, true);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, (Rect{1000 + 370 - 30, 54, 60, 416}));
    // Never below the panel.
    const auto clipped = charmColumn(snapshot({370, 4}, {{{370, 500}, 30}}), frame, false);
    EXPECT_EQ(clipped->maxY(), frame.maxY());
    EXPECT_FALSE(charmColumn(snapshot({370, 4}, {}), frame, false));
}

TEST(OverlayPointerTests, InputAreaAndLocalPoints) {
    EXPECT_EQ(inputArea(false, false, false), InputArea::none);
    EXPECT_EQ(inputArea(false, false, true), InputArea::discs);
    EXPECT_EQ(inputArea(true, false, false), InputArea::whole);
    EXPECT_EQ(inputArea(false, true, true), InputArea::whole);
    EXPECT_EQ(localPoint({1100, 80}, {1000, 50, 740, 420}), (Point{100, 30}));
    EXPECT_EQ(grabDiscs(snapshot({0, 0}, {{{5, 6}, 20}})), (std::vector<Disc>{{{5, 6}, 30}}));
}

TEST(OverlayPointerTests, DiscRowsCoverTheDiscAndStayNearIt) {
    const Disc disc{{50, 50}, 30};
    const std::vector<Rect> rows = discRows(disc, 4);
    ASSERT_FALSE(rows.empty());
    for (double y = 21; y < 79; y += 1.5)
        for (double x = 21; x < 79; x += 1.5) {
            const bool inside = Point{x, y}.distance(disc.center) < 29.5;
            bool covered = false;
            for (const Rect& r : rows)
                covered = covered || r.contains({x, y});
            const double distance = Point{x, y}.distance(disc.center);
            if (inside) {
                EXPECT_TRUE(covered) << x << "," << y;
            }
            if (covered) {
                EXPECT_LT(distance, 36) << x << "," << y;
            }
        }
    EXPECT_TRUE(discRows({{0, 0}, 0}, 4).empty());
}

TEST(OverlayPointerTests, VelocityInPointsPerSecondFromTheLastTenthOfASecond) {
    VelocityTracker tracker;
    EXPECT_EQ(tracker.velocity(), (Point{}));
    // An early slow stretch is forgotten; the last 0.1 s moved 50 points to the right.
    tracker.add(0.0, {0, 0});
    tracker.add(0.5, {1, 0});
    for (int i = 1; i <= 10; ++i)
        tracker.add(0.5 + i * 0.01, {1 + i * 5.0, 0});
    const Point v = tracker.velocity();
    EXPECT_NEAR(v.x, 500, 1e-6);
    EXPECT_NEAR(v.y, 0, 1e-9);
    // A press held still before the release throws nothing.
    VelocityTracker still;
    still.add(0, {10, 10});
    still.add(0.02, {20, 10});
    still.add(0.6, {20, 10});
    EXPECT_EQ(still.velocity(), (Point{}));
}
