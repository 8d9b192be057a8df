/*
 * Checks the vector operations of a point and the clamping of numbers that may not be finite. Most
 * cases use the 3-4-5 triangle, whose length is exactly 5, so expected results can be worked out
 * by hand.
 */
#include "Utilities/Geometry.h"

#include <gtest/gtest.h>
#include <numbers>

using tovrel::Point;

TEST(PointTests, NormalizedHasUnitLengthOrIsZero) {
    EXPECT_EQ((Point{0, 0}.normalized()), (Point{0, 0}));
    // A length this close to zero counts as zero, so that rounding noise is not blown up into a
    // full unit direction.
    EXPECT_EQ((Point{1e-17, 0}.normalized()), (Point{0, 0}));
    const Point n = Point{3, 4}.normalized();
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(n.y, 0.8);
}

// The vector has length 5. Limits of 10 and 5 leave it alone, 2.5 halves it to (1.5, 2), and 0
// collapses it to zero.
TEST(PointTests, LimitedScalesOnlyAboveTheLimit) {
    struct Case {
        double limit;
        Point expected;
    } cases[] = {{10, {3, 4}}, {5, {3, 4}}, {2.5, {1.5, 2}}, {0, {0, 0}}};
    for (const auto& c : cases) {
        const Point p = Point{3, 4}.limited(c.limit);
        EXPECT_NEAR(p.x, c.expected.x, 1e-12) << c.limit;
        EXPECT_NEAR(p.y, c.expected.y, 1e-12) << c.limit;
    }
    // A zero vector is never scaled, whatever the limit.
    EXPECT_EQ((Point{0, 0}.limited(-1)), (Point{0, 0}));
}

// A quarter turn maps (0, 1) to (-sin, cos) = (-1, 0). Swapping the sign of the angle would give
// (1, 0).
TEST(PointTests, RotationTurnsDownTowardNegativeX) {
    const Point p = Point{0, 1}.rotated(std::numbers::pi / 2);
    EXPECT_NEAR(p.x, -1, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
}

TEST(PointTests, Arithmetic) {
    Point a{1, 2};
    a += Point{3, 4};
    EXPECT_EQ(a, (Point{4, 6}));
    a -= Point{1, 1};
    EXPECT_EQ(a, (Point{3, 5}));
    EXPECT_EQ(a * 2, (Point{6, 10}));
    EXPECT_EQ(a / 2, (Point{1.5, 2.5}));
    EXPECT_DOUBLE_EQ((Point{0, 0}.distance({3, 4})), 5);
    EXPECT_DOUBLE_EQ((Point{3, 4}.magnitudeSquared()), 25);
}

// Infinity gives the fallback 0.5 rather than the upper bound; only finite values are clamped to
// the range.
TEST(ClampTests, RejectsNaNAndInfinity) {
    EXPECT_EQ(tovrel::clampFinite(std::nan(""), 0, 1, 0.5), 0.5);
    EXPECT_EQ(tovrel::clampFinite(INFINITY, 0, 1, 0.5), 0.5);
    EXPECT_EQ(tovrel::clampFinite(2, 0, 1, 0.5), 1);
    EXPECT_EQ(tovrel::clampFinite(-2, 0, 1, 0.5), 0);
}
