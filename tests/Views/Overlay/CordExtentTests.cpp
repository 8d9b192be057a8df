/*
 * Checks which part of a box a cord can touch, given its path and its reach to either side. The
 * expected rectangles come from cutting each straight stretch to the box grown by the reach,
 * taking the bounds of what remains, growing these by the reach again and cutting them to the box.
 * within() joins the results into one rectangle, while partsWithin() keeps them apart unless they
 * lie close together. A path with a curve is not cut down and gives the whole box.
 */
#include "Views/Overlay/CordExtent.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace tovrel;

namespace {

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

} // namespace

TEST(CordExtentTest, KeepsThePartOfABoxTheCordCanReach) {
    const QRectF box(0, 0, 100, 100);
    struct Case {
        const char* name;
        QPainterPath path;
        std::optional<QRectF> expected;
    };
    QPainterPath twoStretches = line({10, -50}, {10, 30});
    // moveTo() starts a second stretch, so the gap from (10, 30) to (70, 60) is not cord, although
    // the single rectangle of within() spans it.
    twoStretches.moveTo(70, 60);
    twoStretches.lineTo(80, 200);
    QPainterPath curve(QPointF(-50, -50));
    curve.quadTo(QPointF(300, 50), QPointF(-50, 150));
    // In the corner case the line is y = x + 100. Inside the box grown by 5 it runs from (-5, 95)
    // to (5, 105); grown by 5 again and cut to the box, that leaves 0 to 10 across and 90 to 100
    // down.
    const Case cases[] = {
        {"vertical line through the box", line({50, -100}, {50, 300}), QRectF(45, 0, 10, 100)},
        {"corner crossed without a vertex inside", line({-100, 0}, {200, 300}), QRectF(0, 90, 10, 10)},
        {"line passing just outside, within reach", line({103, -100}, {103, 300}), QRectF(98, 0, 2, 100)},
        {"line out of reach", line({106, -100}, {106, 300}), std::nullopt},
        {"two stretches", twoStretches, QRectF(QPointF(5, 0), QPointF(70 + 10 * 45 / 140.0 + 5, 100))},
        {"a curve gives the whole box", curve, box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = CordExtent{c.path, 5}.within(box);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (!found) continue;
        EXPECT_NEAR(found->left(), c.expected->left(), 1e-9);
        EXPECT_NEAR(found->top(), c.expected->top(), 1e-9);
        EXPECT_NEAR(found->right(), c.expected->right(), 1e-9);
        EXPECT_NEAR(found->bottom(), c.expected->bottom(), 1e-9);
    }
}

TEST(CordExtentTest, NothingToReachWithoutAPath) {
    EXPECT_FALSE((CordExtent{QPainterPath(), 5}.within(QRectF(0, 0, 10, 10))));
    // A reach that is not a number gives no result, even though this line crosses the box.
    EXPECT_FALSE((CordExtent{line({0, 0}, {10, 10}), std::nan("")}.within(QRectF(0, 0, 10, 10))));
}

// Each stretch of the cord keeps its own part of the box; parts that come near each other are
// one, so an erase under each part touches no pixel twice.
TEST(CordExtentTest, EachStretchKeepsItsOwnPart) {
    const QRectF box(0, 0, 100, 100);
    QPainterPath hookAndBelow = line({10, -50}, {10, 30}); // ends at a hook, starts again below
    hookAndBelow.moveTo(70, 60);
    hookAndBelow.lineTo(80, 200);
    QPainterPath close = line({10, -50}, {10, 30});
    close.moveTo(22, 40); // its part begins 2 points beyond the first one's
    close.lineTo(22, 200);
    QPainterPath away = line({10, -50}, {10, 30});
    away.moveTo(300, 0);
    away.lineTo(300, 50);
    QPainterPath curve(QPointF(-50, -50));
    curve.quadTo(QPointF(300, 50), QPointF(-50, 150));
    struct Case {
        const char* name;
        QPainterPath path;
        std::vector<QRectF> expected;
    };
    const Case cases[] = {
        {"a stretch to the hook and one below", hookAndBelow,
         {QRectF(QPointF(5, 0), QPointF(15, 35)), QRectF(QPointF(65, 55), QPointF(70 + 10 * 45 / 140.0 + 5, 100))}},
        {"stretches too near to keep apart", close, {QRectF(QPointF(5, 0), QPointF(27, 100))}},
        {"a stretch out of reach", away, {QRectF(QPointF(5, 0), QPointF(15, 35))}},
        {"a curve gives the whole box", curve, {box}},
        {"no path", QPainterPath(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parts nearer than the gap of 3 are merged. In the "close" case the first part ends at x
        // = 15 and the second begins at 17, so they become one rectangle from (5, 0) to (27, 100).
        const std::vector<QRectF> found = CordExtent{c.path, 5}.partsWithin(box, 3);
        // Ends the test on a wrong count, as the loop below uses the same index for both lists.
        ASSERT_EQ(found.size(), c.expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].left(), c.expected[i].left(), 1e-9);
            EXPECT_NEAR(found[i].top(), c.expected[i].top(), 1e-9);
            EXPECT_NEAR(found[i].right(), c.expected[i].right(), 1e-9);
            EXPECT_NEAR(found[i].bottom(), c.expected[i].bottom(), 1e-9);
        }
    }
}
