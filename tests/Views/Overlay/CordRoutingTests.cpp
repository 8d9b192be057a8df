/*
 * Checks how the cord of a hanging rope is cut into stretches between charms and how beads are set
 * along them. The tests lay out a straight vertical rope, so distances along it equal y and
 * expected positions can be worked out by hand. Points become a RopeCurve, and cordStretches pairs
 * each placement with the slot at the same index to route the cord. Those stretches then feed
 * beadPlacements, with PolylineWalk measuring distance along their points. Other cases cover the
 * blends, the attachment helpers and the walk on their own.
 */
#include "Views/Overlay/CordRouting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace tovrel;
using namespace tovrel::CordRouting;

namespace {

constexpr double kDown = std::numbers::pi / 2;

// The rope has count - 1 segments, so 21 points at a step of 10 end at y 200.
std::vector<Point> verticalRope(double x, double step, int count) {
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) points.push_back({x, i * step});
    return points;
}

// The fixed 0.9 is the attachment height as a fraction of the radius: centre y 200 and radius 30
// put the knot at 173, the entry most tests pass.
CharmPlacement placement(Point center, double radius, double entry, double exit) {
    return {center, radius, kDown, 0.9, entry, exit};
}

// Leaves the rope-meeting values empty so no threaded point arises. The hang angle is measured
// from straight down, making it 0 for these placements.
SlotRoute plainSlot(const CharmPlacement& p) {
    SlotRoute slot;
    slot.hasLayers = true;
    slot.front = CharmGeometry{0.9, std::nullopt, std::nullopt, std::nullopt};
    slot.hang = Hang{p.center, p.radius, p.angle - kDown};
    return slot;
}

} // namespace

TEST(CordRoutingTest, BlendAndBlendLength) {
    EXPECT_EQ(blend({0, 0}, 0, {0.4, 0}, 0).size(), 1u);
    const std::vector<Point> curve = blend({0, 0}, 0, {1, 0}, 0);
    ASSERT_EQ(curve.size(), 20u);
    EXPECT_EQ(curve.back(), (Point{1, 0}));
    // The result is not proportional to the first argument: halving 20 to 10 lowers it from 28 to
    // 20, not 14.
    EXPECT_EQ(blendLength(20, 2), 28);
    EXPECT_EQ(blendLength(10, 2), 20);
}

TEST(CordRoutingTest, TooFewPointsOrNoCharms) {
    RopeSnapshot one;
    one.points = {{0, 0}};
    const RopeCurve single(one.points, one.charmCenter());
    EXPECT_TRUE(cordStretches(single, {}, {}, 2).empty());
    const PathAndStarts none = ropePathAndStarts(one, single, {});
    EXPECT_TRUE(none.subpaths.empty());
    EXPECT_TRUE(none.starts.empty());

    RopeSnapshot bare;
    bare.points = verticalRope(50, 10, 11);
    const RopeCurve curve(bare.points, bare.charmCenter());
    const PathAndStarts whole = ropePathAndStarts(bare, curve, {});
    ASSERT_EQ(whole.subpaths.size(), 1u);
    // With no charms to cut it, the rope stays one subpath starting at distance 0.
    EXPECT_EQ(whole.starts, std::vector<double>{0});
    EXPECT_EQ(whole.subpaths[0].front(), (Point{50, 0}));
    EXPECT_EQ(whole.subpaths[0].back(), (Point{50, 100}));
}

TEST(CordRoutingTest, OneCharmGetsOneStretchIntoItsKnot) {
    const std::vector<Point> points = verticalRope(50, 10, 21);
    const CharmPlacement p = placement({50, 200}, 30, 173, 173);
    const RopeCurve curve(points, p.center);
    const std::vector<CordStretch> stretches = cordStretches(curve, {p}, {plainSlot(p)}, 2);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].slot, 0);
    EXPECT_EQ(stretches[0].start, 0);
    EXPECT_EQ(stretches[0].points.front(), (Point{50, 0}));
    const Point knot = stretches[0].points.back();
    EXPECT_NEAR(knot.x, 50, 1e-9);
    EXPECT_NEAR(knot.y, 200 - 0.9 * 30, 1e-9);
    // No rope-meeting values: no threaded point.
    EXPECT_EQ(stretches[0].threaded, static_cast<int>(stretches[0].points.size()));
}

TEST(CordRoutingTest, DeepRopeMeetingAttachesHigherAndThreadsIntoTheBody) {
    const CharmPlacement p = placement({50, 200}, 30, 173, 173);
    const CharmGeometry meets{0.4, 1.3, 0.2, std::nullopt};
    // 1.3 less half of 0.2 gives 1.2, above the placement's own 0.9. In the next case the same
    // sum, 1.0 - 0.1, just equals 0.9.
    EXPECT_DOUBLE_EQ(attachmentInset(p, meets), 1.3 - 0.5 * 0.2);
    EXPECT_DOUBLE_EQ(attachmentInset(p, CharmGeometry{0.4, 1.0, 0.2, std::nullopt}), 0.9);
    const std::optional<Point> reach = cordReach(p, meets);
    ASSERT_TRUE(reach);
    // The reach lies at y 188, inside the body, while an inset of 1.2 puts the attachment at y
    // 164.
    EXPECT_NEAR(reach->y, 200 - 0.4 * 30, 1e-9);
    EXPECT_FALSE(cordReach(p, std::nullopt));

    const std::vector<Point> points = verticalRope(50, 10, 21);
    const RopeCurve curve(points, p.center);
    SlotRoute slot = plainSlot(p);
    slot.front = meets;
    const std::vector<CordStretch> stretches = cordStretches(curve, {p}, {slot}, 2);
    ASSERT_EQ(stretches.size(), 1u);
    // threaded is the index of the first threaded point, so size - 1 marks the last point alone,
    // and size means none.
    EXPECT_EQ(stretches[0].threaded, static_cast<int>(stretches[0].points.size()) - 1);
    EXPECT_EQ(stretches[0].points.back(), *reach);
}

TEST(CordRoutingTest, OwnCordCharmGetsNoStretchAndTheNextStartsFromTheCurve) {
    const std::vector<Point> points = verticalRope(50, 10, 31);
    const CharmPlacement top = placement({50, 100}, 20, 80, 118);
    const CharmPlacement bottom = placement({50, 300}, 20, 282, 282);
    const RopeCurve curve(points, bottom.center);
    SlotRoute own = plainSlot(top);
    own.bringsOwnCord = true;
    const std::vector<CordStretch> stretches = cordStretches(curve, {top, bottom}, {own, plainSlot(bottom)}, 2);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].slot, 1);
    // The skipped charm still takes up its part of the rope: the next stretch begins at its exit,
    // 118, not at 0.
    EXPECT_EQ(stretches[0].start, 118);
    EXPECT_NEAR(stretches[0].points.front().y, curve.point(118).y, 1e-9);

    // A placement without a slot entry is skipped the same way.
    EXPECT_EQ(cordStretches(curve, {top, bottom}, {plainSlot(top)}, 2).size(), 1u);
}

TEST(CordRoutingTest, CloseCharmsJoinByASingleBlendFromTheExit) {
    const std::vector<Point> points = verticalRope(50, 10, 21);
    // The exit at 147 and the next entry at 153 leave only 6 of rope between the charms.
    const CharmPlacement top = placement({50, 120}, 30, 93, 147);
    const CharmPlacement bottom = placement({50, 180}, 30, 153, 153);
    const RopeCurve curve(points, bottom.center);
    const std::vector<CordStretch> stretches =
        cordStretches(curve, {top, bottom}, {plainSlot(top), plainSlot(bottom)}, 2);
    ASSERT_EQ(stretches.size(), 2u);
    const CordStretch& second = stretches[1];
    // start keeps the distance of the exit, 120 + 27 = 147, although the points begin at y 120.
    EXPECT_EQ(second.start, 147);
    // The starting point plus the 20 points of one blend.
    ASSERT_EQ(second.points.size(), 21u);
    EXPECT_EQ(second.points.front(), (Point{50, 120})); // the hang centre: no leaving offset
    EXPECT_NEAR(second.points.back().y, 180 - 0.9 * 30, 1e-9);
}

TEST(CordRoutingTest, BeadsRideTheRoutedCordAndStopShortOfItsEnd) {
    const std::vector<Point> points = verticalRope(50, 10, 21);
    const CharmPlacement p = placement({50, 200}, 30, 173, 173);
    const RopeCurve curve(points, p.center);
    const std::vector<CordStretch> stretches = cordStretches(curve, {p}, {plainSlot(p)}, 2);
    const double end = PolylineWalk(stretches[0].points).length();
    // Distance 1000 is far past the cord's end, so the bead is held back by 4, half of its size of
    // 8.
    BeadPlacement nearEnd{{0, 0}, 0, {6, 8}, 0, 1000};
    // No stretch belongs to slot 2, so this bead must come back unchanged.
    BeadPlacement unowned{{7, 7}, 0.3, {6, 8}, 2, 50};
    // Its slot has a stretch, but without a distance there is nowhere to move it.
    BeadPlacement noArc{{9, 9}, 0.2, {6, 8}, 0, std::nullopt};
    const std::vector<BeadPlacement> out = beadPlacements({nearEnd, unowned, noArc}, stretches);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0].position.y, PolylineWalk(stretches[0].points).point(end - 4).y, 1e-9);
    EXPECT_NEAR(out[0].angle, kDown, 1e-6);
    EXPECT_EQ(out[1], unowned);
    EXPECT_EQ(out[2], noArc);
}

TEST(CordRoutingTest, PolylineWalkLocatesByDistance) {
    const PolylineWalk walk({{0, 0}, {0, 10}, {10, 10}});
    EXPECT_EQ(walk.length(), 20);
    // 10 along the first segment, then 5 into the second. Distances outside 0 to 20 clamp to the
    // nearer end.
    EXPECT_EQ(walk.point(15), (Point{5, 10}));
    EXPECT_EQ(walk.point(-3), (Point{0, 0}));
    EXPECT_EQ(walk.point(99), (Point{10, 10}));
    // A distance exactly on the middle vertex resolves to index 1, not 0.
    EXPECT_EQ(walk.locate(10).index, 1u);
    // A single point has no segment to interpolate and is returned for any distance; an empty walk
    // gives a default Point.
    EXPECT_EQ(PolylineWalk({{3, 4}}).point(2), (Point{3, 4}));
    EXPECT_EQ(PolylineWalk({}).point(2), (Point{}));
}
