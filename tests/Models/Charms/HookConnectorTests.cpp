/*
 * Pins down how a hook's eye, a body rectangle and a weight class turn into a ring, an optional
 * cap, a rise and a rope end. A mass first becomes a weight, which goes into the constructor with
 * the hook and the body, and the results are then read from the connector. The table of connectors
 * compares them with worked numbers, while the later tests use unusual hooks and mostly check how
 * the results relate to each other.
 */
#include "Models/Charms/HookConnector.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tovrel;
using Weight = HookConnector::Weight;

namespace {

constexpr double kTolerance = 5e-7; // the worked values are given to six places

// A failure is reported from inside this helper, so a caller that loops over rows needs
// SCOPED_TRACE to show which row it was.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.width, expected.width, kTolerance);
    EXPECT_NEAR(actual.height, expected.height, kTolerance);
}

TEST(HookConnectorTests, WeightClassesFromMass) {
    struct Case {
        double mass;
        Weight weight;
        double scale;
        bool cap;
    };
    // Each bound belongs to the heavier class: 3.0 is already medium and 3.85 already heavy, while
    // 2.99 and 3.849 fall just short. A negative mass is light. NaN, for which every ordering
    // comparison is false, has to end up medium.
    const Case cases[] = {
        {2.99, Weight::light, 0.35, false},         {-1, Weight::light, 0.35, false},
        {3.0, Weight::medium, 0.5, false},          {3.849, Weight::medium, 0.5, false},
        {3.85, Weight::heavy, 0.65, true},          {9, Weight::heavy, 0.65, true},
        {std::nan(""), Weight::medium, 0.5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HookConnector::weight(c.mass), c.weight) << c.mass;
        EXPECT_EQ(HookConnector::scale(c.weight), c.scale);
        EXPECT_EQ(HookConnector::hasCap(c.weight), c.cap);
    }
}

TEST(HookConnectorTests, WorkedConnectors) {
    struct Case {
        const char* name;
        CharmArtworkRegions::Hook hook;
        Rect body;
        double mass;
        Rect ring;
        std::optional<Rect> cap;
        double rise;
        Point ropeEnd;
    };
    const CharmArtworkRegions::Hook slotted{0.05, 0.07, 0.35, 0.5, 0.05};
    // The rise is measured from the bar's top, the hook's first number. In the medium row 0.05 +
    // 0.039333 reaches the ring's top, and 0.08 × 0.7 more gives 0.145333. The heavy row goes up
    // to the cap's top instead: 0.05 + 0.110933 + 0.056 = 0.216933.
    const Case cases[] = {
        {"medium, ring on the slot",
         slotted,
         {0.15, 0.2, 0.7, 0.7},
         3.5,
         {0.46, -0.039333, 0.08, 0.133333},
         std::nullopt,
         0.145333,
         {0.5, -0.026333}},
        {"heavy, with a cap",
         slotted,
         {0.15, 0.2, 0.7, 0.7},
         4,
         {0.46, -0.039333, 0.08, 0.133333},
         Rect{0.47472, -0.110933, 0.05056, 0.106667},
         0.216933,
         {0.5, -0.0896}},
        {"light, beside the slot",
         {0.10, 0.11, 0.14, 0.5, 0.05},
         {0.2, 0.1, 0.6, 0.8},
         2,
         {0.51765, 0.0813, 0.021, 0.035},
         std::nullopt,
         0.0827,
         {0.52815, 0.0847125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HookConnector connector(c.hook, c.body, HookConnector::weight(c.mass));
        expectRect(connector.ring, c.ring);
        // This has to stop the test on a mismatch, because the next line dereferences both caps.
        ASSERT_EQ(connector.cap.has_value(), c.cap.has_value());
        if (c.cap) expectRect(*connector.cap, *c.cap);
        EXPECT_NEAR(connector.rise, c.rise, kTolerance);
        EXPECT_NEAR(connector.ropeEnd().x, c.ropeEnd.x, kTolerance);
        EXPECT_NEAR(connector.ropeEnd().y, c.ropeEnd.y, kTolerance);
        // centreX stays on the hook's line even when the ring moves off it: in the light row it is
        // 0.5, while the ring's middle is 0.5 + 0.025 + 0.09 × 0.035 = 0.52815.
        EXPECT_EQ(connector.centreX, c.hook.centreX);
        EXPECT_EQ(connector.eyeTop, c.hook.eyeTop);
        EXPECT_DOUBLE_EQ(connector.top(), c.cap ? connector.cap->minY() : connector.ring.minY());
    }
}

TEST(HookConnectorTests, RingBesideAWideSlotSitsRightOfTheLine) {
    // slotWidth above 0.6 × slotRing ÷ 1.05: the ring has height `fitted`, 0.5 × slot + 0.09 × fitted right.
    const CharmArtworkRegions::Hook hook{0.1, 0.12, 0.3, 0.5, 0.2};
    const HookConnector ring(hook, {0.2, 0.2, 0.6, 0.6}, Weight::medium);
    // The height is taken from the result, so this checks only where the ring is placed and not
    // how it was fitted.
    const double fitted = ring.ring.height;
    EXPECT_NEAR(ring.ring.midX(), 0.5 + 0.5 * 0.2 + 0.09 * fitted, 1e-12);
    // A narrow slot centres it on the line.
    const HookConnector centred({0.1, 0.12, 0.3, 0.5, 0.02}, {0.2, 0.2, 0.6, 0.6}, Weight::medium);
    EXPECT_NEAR(centred.ring.midX(), 0.5, 1e-12);
}

TEST(HookConnectorTests, EyeAboveTheBarCountsAsNoBar) {
    // bar 0, so reach = eyeBottom − barTop = 0.2 = slotRing, which fits the 0.1 slot.
    const HookConnector connector({0.2, 0.15, 0.4, 0.5, 0.1}, {0.2, 0.2, 0.6, 0.6}, Weight::light);
    expectRect(connector.ring, {0.44, -0.014, 0.12, 0.2});
    // 0.214 is the way from the bar's top at 0.2 up to the ring's top at −0.014, and 0.048 is 0.08
    // × 0.6.
    EXPECT_NEAR(connector.rise, 0.048 + 0.214, 1e-12);
}

TEST(HookConnectorTests, HeavyCharmsWithoutRoomGetNoCap) {
    // An eye ending above the bar's top: reach is negative, and so is the room for a cap.
    const HookConnector inverted({0.2, 0.1, 0.15, 0.5, 0}, {0.2, 0.2, 0.6, 0.6}, Weight::heavy);
    EXPECT_FALSE(inverted.cap);
    EXPECT_EQ(inverted.top(), inverted.ring.minY());
    // A ring as tall as the reach leaves room for a cap of only 0.0374 ÷ 0.905, under 0.3 × 0.2.
    const HookConnector tall({0.1, 0.1, 0.3, 0.5, 0.1}, {0.2, 0.2, 0.6, 0.6}, Weight::heavy);
    EXPECT_NEAR(tall.ring.height, 0.2, 1e-12);
    EXPECT_FALSE(tall.cap);
    // With no cap to hold it, the rope ends on the ring's own middle line.
    EXPECT_EQ(tall.ropeEnd().x, tall.ring.midX());
    // The same hook with a narrower slot has a shorter ring and room for its cap.
    const HookConnector capped({0.1, 0.1, 0.3, 0.5, 0.02}, {0.2, 0.2, 0.6, 0.6}, Weight::heavy);
    ASSERT_TRUE(capped.cap);
    EXPECT_EQ(capped.top(), capped.cap->minY());
    EXPECT_NEAR(capped.cap->width, 0.474 * capped.cap->height, 1e-12);
}

} // namespace
