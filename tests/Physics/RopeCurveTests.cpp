#include "Physics/RopeCurve.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace tovrel;

namespace {
constexpr double kHalfPi = std::numbers::pi / 2;

std::vector<Point> verticalNodes(int count, double spacing = 10) {
    std::vector<Point> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back({0, i * spacing});
    return nodes;
}

// A straight vertical cord of 5 nodes: samples at y = 0, 4.6875, 8.75, 12.1875, 15, 17.5, … 35, 40
// (arc length equals y).
RopeCurve straight() {
    const auto nodes = verticalNodes(5);
    return RopeCurve(nodes, nodes.back());
}
} // namespace

TEST(RopeCurveTests, DegenerateCurvesAnswerDefaults) {
    for (int count : {0, 1}) {
        const RopeCurve curve(verticalNodes(count), {5, 5});
        EXPECT_TRUE(curve.samples.empty()) << count;
        EXPECT_EQ(curve.length(), 0);
        EXPECT_EQ(curve.point(3), (Point{}));
        EXPECT_EQ(curve.angle(3), kHalfPi);
        EXPECT_TRUE(curve.polyline(3).empty());
        EXPECT_TRUE(curve.polyline(0, 3).empty());
        EXPECT_EQ(curve.arcNearest({1, 1}, 2, 4), 0);
        EXPECT_FALSE(curve.arcFirstEnteringCircle({}, 5, 0));
        EXPECT_FALSE(curve.arcFirstLeavingCircle({}, 5, 0));
        EXPECT_EQ(curve.arcEnteringCircle({}, 5), 0);
        EXPECT_EQ(curve.sampleIndex(3), 0);
    }
    const RopeCurve fresh;
    EXPECT_EQ(fresh.samplesPerSegment, 4);
    EXPECT_EQ(fresh.nodeCount, 0);
}

TEST(RopeCurveTests, TwoPointsGiveTheFirstPointAndTheEnd) {
    const RopeCurve curve(std::vector<Point>{{0, 0}, {100, 100}}, {0, 30});
    ASSERT_EQ(curve.samples.size(), 2u);
    EXPECT_EQ(curve.samples[1], (Point{0, 30}));
    EXPECT_EQ(curve.length(), 30);
}

TEST(RopeCurveTests, SampleCountsAndNodeSamples) {
    const auto nodes = verticalNodes(21);
    const RopeCurve curve(nodes, nodes.back());
    EXPECT_EQ(curve.samples.size(), 78u);
    EXPECT_EQ(curve.cumulative.size(), 78u);
    EXPECT_EQ(curve.sampleIndex(5), 19);
    EXPECT_EQ(curve.sampleIndex(20), 77);
    EXPECT_EQ(curve.sampleIndex(0), 0);
    EXPECT_EQ(curve.sampleIndex(-2), 0);
    EXPECT_EQ(curve.sampleIndex(99), 77);
    EXPECT_NEAR(curve.length(), 200, 1e-9);
    for (std::size_t i = 1; i < curve.cumulative.size(); ++i) EXPECT_GE(curve.cumulative[i], curve.cumulative[i - 1]);
}

TEST(RopeCurveTests, RebuildSmoothsAroundInteriorNodes) {
    // The corner at (10, 0) is rounded: the samples follow the Bézier from the start to the
    // midpoint of the next link, never through the corner itself.
    const RopeCurve curve(std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}, {10, 10}, 2);
    ASSERT_EQ(curve.samples.size(), 4u);
    EXPECT_EQ(curve.samples[1], (Point{7.5, 1.25}));
    EXPECT_EQ(curve.samples[2], (Point{10, 5}));
    RopeCurve reused = curve;
    const auto* storage = reused.samples.data();
    reused.rebuild(std::vector<Point>{{0, 0}, {0, 5}, {0, 10}}, {0, 10}, 2);
    EXPECT_EQ(reused.samples.data(), storage);
    EXPECT_NEAR(reused.length(), 10, 1e-12);
}

TEST(RopeCurveTests, PointsAndAnglesAreClamped) {
    const RopeCurve curve = straight();
    EXPECT_EQ(curve.point(-5), curve.samples.front());
    EXPECT_EQ(curve.point(curve.length() + 5), curve.samples.back());
    EXPECT_EQ(curve.point(13.75), (Point{0, 13.75}));
    EXPECT_DOUBLE_EQ(curve.angle(20), kHalfPi);

    const RopeCurve sideways(std::vector<Point>{{0, 0}, {10, 0}}, {10, 0});
    EXPECT_EQ(sideways.angle(5), 0);
    const RopeCurve upward(std::vector<Point>{{0, 0}, {0, -10}}, {0, -10});
    EXPECT_DOUBLE_EQ(upward.angle(5), -kHalfPi);
}

TEST(RopeCurveTests, CoincidentSamplesGiveTheFirstAndTheFallbackAngle) {
    const RopeCurve curve(std::vector<Point>{{0, 0}, {0, 0}, {0, 0}, {0, 10}}, {0, 10}, 4);
    // The first interior node's samples all sit at the origin.
    EXPECT_EQ(curve.point(0), (Point{0, 0}));
    EXPECT_EQ(curve.angle(0), kHalfPi);
}

TEST(RopeCurveTests, Polylines) {
    const RopeCurve curve = straight();
    EXPECT_EQ(curve.polyline(0), (std::vector<Point>{{0, 0}}));
    EXPECT_EQ(curve.polyline(16), (std::vector<Point>{{0, 0}, {0, 4.6875}, {0, 8.75}, {0, 12.1875}, {0, 15}, {0, 16}}));
    EXPECT_EQ(curve.polyline(99).back(), curve.samples.back());
    EXPECT_TRUE(curve.polyline(3, 3).empty());
    EXPECT_TRUE(curve.polyline(9, 3).empty());
    EXPECT_EQ(curve.polyline(13, 17.5), (std::vector<Point>{{0, 13}, {0, 15}, {0, 17.5}}));
    EXPECT_EQ(curve.polyline(-4, 9), (std::vector<Point>{{0, 0}, {0, 4.6875}, {0, 8.75}, {0, 9}}));
}

TEST(RopeCurveTests, SegmentIndexFindsTheSpan) {
    const RopeCurve curve = straight();
    EXPECT_EQ(curve.segmentIndex(0), 0);
    EXPECT_EQ(curve.segmentIndex(12.1875), 3);
    EXPECT_EQ(curve.segmentIndex(14.9), 3);
    EXPECT_EQ(curve.segmentIndex(curve.length()), static_cast<int>(curve.samples.size()) - 2);
}

TEST(RopeCurveTests, CircleCrossings) {
    const RopeCurve curve = straight(); // 0 … 40 along the y axis
    const Point c{0, 20};
    // Searched from the end: the cord's final entry into a circle around its end.
    EXPECT_NEAR(curve.arcEnteringCircle({0, 40}, 7), 33, 1e-12);
    // A cord that runs on through the circle is outside at its last pair already.
    EXPECT_NEAR(curve.arcEnteringCircle(c, 5), 35, 1e-12);
    EXPECT_NEAR(*curve.arcFirstEnteringCircle(c, 5, 0), 15, 1e-12);
    EXPECT_NEAR(*curve.arcFirstLeavingCircle(c, 5, 20), 25, 1e-12);
    // The result never lies before `from`.
    EXPECT_NEAR(*curve.arcFirstEnteringCircle(c, 5, 18), 18, 1e-12);
    EXPECT_FALSE(curve.arcFirstEnteringCircle({100, 100}, 5, 0));
    EXPECT_FALSE(curve.arcFirstEnteringCircle(c, 0, 0));
    EXPECT_FALSE(curve.arcFirstLeavingCircle(c, -1, 0));

    const int node2 = curve.sampleIndex(2);
    EXPECT_NEAR(curve.crossingBackward(node2, c, 5), 15, 1e-12);
    EXPECT_NEAR(curve.crossingForward(node2, c, 5), 25, 1e-12);
    EXPECT_EQ(curve.crossingBackward(0, c, 5), 0);
}

TEST(RopeCurveTests, EnteringFromTheEndIgnoresTheLastSample) {
    const RopeCurve curve = straight();
    // A circle around everything but the last sample: no sample before it is outside.
    EXPECT_EQ(curve.arcEnteringCircle({0, 10}, 29), 0);
    EXPECT_EQ(curve.arcEnteringCircle({0, 10}, 0), curve.length());
    EXPECT_EQ(curve.arcEnteringCircle({0, 10}, -3), curve.length());
}

TEST(RopeCurveTests, CrossingForwardScansTheLastPair) {
    const RopeCurve curve = straight();
    const int count = static_cast<int>(curve.samples.size());
    // From the last index nothing is left to scan.
    EXPECT_EQ(curve.crossingForward(count - 1, {0, 37}, 1), curve.length());
    // From the next-to-last index the final pair is still tested and can cross.
    EXPECT_NEAR(curve.crossingForward(count - 2, {0, 36}, 2), 35 + 5.0 / 3, 1e-12);
    // Nothing outside the circle: the whole length.
    EXPECT_EQ(curve.crossingForward(count - 2, {0, 37}, 50), curve.length());
}

TEST(RopeCurveTests, NearestArc) {
    const RopeCurve curve = straight();
    EXPECT_NEAR(curve.arcNearest({5, 21}, 20, 10), 21, 1e-12);
    // Limited to the window around the guess.
    EXPECT_NEAR(curve.arcNearest({5, 35}, 20, 5), 25, 1e-12);
    const RopeCurve::Nearest n = curve.closestPoint(3, {3, 14});
    EXPECT_NEAR(n.arc, 14, 1e-12);
    EXPECT_NEAR(n.distance, 3, 1e-12);
    // A window that holds no segment gives the guess clamped to the window.
    const RopeCurve shortCurve(std::vector<Point>{{0, 0}, {0, 10}}, {0, 10});
    EXPECT_EQ(shortCurve.arcNearest({0, 5}, -20, 3), 0);
    EXPECT_EQ(shortCurve.arcNearest({0, 5}, 40, 3), 10);
}
