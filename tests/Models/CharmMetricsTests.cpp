/*
 * Checks the arithmetic, JSON form and range handling of CharmMetrics, a value of three numbers
 * and an optional position along the rope. Much of it concerns that optional fourth field, which
 * is switched and not blended, left alone by scaling, and omitted from JSON when absent.
 */
#include "Models/CharmMetrics.h"

#include <gtest/gtest.h>
#include <limits>

using tovrel::CharmMetrics;

namespace {
// The two values differ in all four fields, so a field left out of the blend shows up.
const CharmMetrics from{2, 0.1, 0.8, 0.2};
const CharmMetrics to{4, 0.3, 1.0, 0.7};
} // namespace

TEST(CharmMetricsTests, InterpolateClampsProgressAndSwitchesAlongRopeAtHalf) {
    EXPECT_EQ(CharmMetrics::interpolate(from, to, -1), from);
    EXPECT_EQ(CharmMetrics::interpolate(from, to, 2), CharmMetrics::interpolate(from, to, 1));
    // The switch includes the midpoint: 0.5 already gives 0.7, while 0.49 still gives 0.2.
    EXPECT_EQ(CharmMetrics::interpolate(from, to, 0.5).alongRope, to.alongRope);
    EXPECT_EQ(CharmMetrics::interpolate(from, to, 0.49).alongRope, from.alongRope);
    const CharmMetrics half = CharmMetrics::interpolate(from, to, 0.5);
    EXPECT_DOUBLE_EQ(half.mass, 3);
    EXPECT_DOUBLE_EQ(half.radiusRatio, 0.2);
    EXPECT_DOUBLE_EQ(half.knotInset, 0.9);
    // NaN progress has to act as 0. If it reached the arithmetic, the fields would become NaN and
    // compare equal to nothing.
    EXPECT_EQ(CharmMetrics::interpolate(from, to, std::nan("")), from);
}

TEST(CharmMetricsTests, ScaledLeavesKnotAndAlongRope) {
    const CharmMetrics withAlong{2.6, 0.126, 0.9, 0.4};
    EXPECT_EQ(withAlong.scaled(1), withAlong);
    // 2.6 × 1.5 = 3.9 and 0.126 × 1.5 = 0.189; the knot inset stays 0.9.
    const CharmMetrics big = CharmMetrics::standard().scaled(1.5);
    EXPECT_NEAR(big.mass, 3.9, 1e-12);
    EXPECT_NEAR(big.radiusRatio, 0.189, 1e-12);
    EXPECT_EQ(big.knotInset, 0.9);
    EXPECT_EQ(big.alongRope, std::nullopt);
}

TEST(CharmMetricsTests, CodingWritesAlongRopeOnlyWhenPresent) {
    const tovrel::Json json = CharmMetrics::standard().toJson();
    // Three members means the absent position has no key at all, not a null one. Reading accepts
    // both forms.
    EXPECT_EQ(json.size(), 3u);
    EXPECT_EQ(CharmMetrics::fromJson(json), CharmMetrics::standard());
    EXPECT_EQ(CharmMetrics::fromJson(from.toJson()), from);
    auto withNull = json;
    withNull["alongRope"] = nullptr;
    EXPECT_EQ(CharmMetrics::fromJson(withNull).alongRope, std::nullopt);
}

TEST(CharmMetricsTests, DecodingRequiresTheThreeNumbers) {
    // In order: a missing mass, a string for a number, an optional field of the wrong type, and an
    // array in place of an object.
    const char* bad[] = {R"({"radiusRatio":1,"knotInset":1})", R"({"mass":"2","radiusRatio":1,"knotInset":1})",
                         R"({"mass":2,"radiusRatio":1,"knotInset":1,"alongRope":"x"})", R"([])"};
    for (const char* text : bad) {
        EXPECT_THROW(CharmMetrics::fromJson(tovrel::Json::parse(text)), tovrel::DecodingError) << text;
    }
}

TEST(CharmMetricsTests, HeldToThePictureRangeNumbersThatAreNotFiniteTakeTheStandard) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity is not clamped to an end of the range: the field falls back to its standard value,
    // and a position that is not finite becomes absent.
    EXPECT_EQ((CharmMetrics{inf, nan, -inf, nan}.heldToPictureRange()), (CharmMetrics{2.6, 0.126, 0.9, std::nullopt}));
    EXPECT_EQ((CharmMetrics{-inf, inf, nan, inf}.heldToPictureRange()), (CharmMetrics{2.6, 0.126, 0.9, std::nullopt}));
    // Within range nothing changes; an absent position stays absent.
    const CharmMetrics inside{4.5, 0.12, 0.3, 0.25};
    EXPECT_EQ(inside.heldToPictureRange(), inside);
    EXPECT_EQ(CharmMetrics::standard().heldToPictureRange(), CharmMetrics::standard());
}
