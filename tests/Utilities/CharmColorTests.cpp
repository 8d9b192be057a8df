/*
 * Checks colour arithmetic and the palette built on it. The colour tests pin clamping and progress
 * limits first, because the palette tests rely on them: a derived palette is one colour darkened
 * twice and lightened once. The last test sends a palette to JSON and back, then damages the JSON
 * to see decoding fail. Computed components are compared within 1e-12, while copied or stored ones
 * are compared exactly.
 */
#include "Utilities/CharmColor.h"
#include "Utilities/CharmPalette.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tovrel;

namespace {
// Compares component by component with a tolerance, since products such as 0.2 * 0.72 need not
// equal the decimal literal in binary.
void expectColor(const CharmColor& actual, const CharmColor& expected, const char* what) {
    EXPECT_NEAR(actual.red, expected.red, 1e-12) << what;
    EXPECT_NEAR(actual.green, expected.green, 1e-12) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-12) << what;
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-12) << what;
}
} // namespace

TEST(CharmColorTests, ScaledClampsColourAndKeepsAlpha) {
    struct Case {
        CharmColor colour;
        double factor;
        CharmColor expected;
    } cases[] = {
        {{0.6, 0.3, 0, 0.5}, 2, {1, 0.6, 0, 0.5}},
        {{0.6, 0.3, 0.9, 0.5}, -1, {0, 0, 0, 0.5}},
        {{0.5, 0.2, 1, 1}, 0.72, {0.36, 0.144, 0.72, 1}},
        {{0.5, 0.2, 1, 0.3}, std::nan(""), {0, 0, 0, 0.3}},
    };
    for (const auto& c : cases)
        expectColor(c.colour.scaled(c.factor), c.expected, "scaled");
    EXPECT_EQ((CharmColor{0.1, 0.2, 0.3, 0.4}.withAlpha(0.9)), (CharmColor{0.1, 0.2, 0.3, 0.9}));
}

// Progress below 0 or NaN yields the start colour exactly, and progress above 1 counts as 1.
TEST(CharmColorTests, InterpolateLimitsProgress) {
    const CharmColor black{0, 0, 0, 1}, white{1, 1, 1, 1}, from{0.2, 0.4, 0.6, 0.8};
    EXPECT_EQ(CharmColor::interpolate(from, white, -0.2), from);
    EXPECT_EQ(CharmColor::interpolate(from, white, std::nan("")), from);
    EXPECT_EQ(CharmColor::interpolate(from, white, 7), CharmColor::interpolate(from, white, 1));
    expectColor(CharmColor::interpolate(black, white, 0.25), {0.25, 0.25, 0.25, 1}, "quarter");
}

// The expected values follow from the primary: secondary is it times 0.72, deep is it times 0.45,
// and light lies 0.55 of the way to opaque white, so green is 0.2 + 0.8 * 0.55 = 0.64.
TEST(CharmPaletteTests, DerivedFromOneColour) {
    const CharmPalette p = CharmPalette::derived({0.5, 0.2, 1, 1});
    EXPECT_EQ(p.primary, (CharmColor{0.5, 0.2, 1, 1}));
    expectColor(p.secondary, {0.36, 0.144, 0.72, 1}, "secondary");
    expectColor(p.deep, {0.225, 0.09, 0.45, 1}, "deep");
    expectColor(p.light, {0.775, 0.64, 1, 1}, "light");

    const CharmPalette translucent = CharmPalette::derived({0.5, 0.2, 1, 0.4});
    EXPECT_EQ(translucent.primary.alpha, 0.4);
    EXPECT_EQ(translucent.secondary.alpha, 0.4);
    EXPECT_EQ(translucent.deep.alpha, 0.4);
    // Lightening moves alpha too, as white is opaque: 0.4 + 0.6 * 0.55 = 0.73. The darker slots
    // keep 0.4.
    EXPECT_NEAR(translucent.light.alpha, 0.73, 1e-12);
}

TEST(CharmPaletteTests, InksPickSlotsAndGlintIsFixed) {
    const CharmPalette p{{0.1, 0, 0, 1}, {0.2, 0, 0, 1}, {0.3, 0, 0, 1}, {0.4, 0, 0, 1}};
    EXPECT_EQ(p.color(CharmInk::primary), p.primary);
    EXPECT_EQ(p.color(CharmInk::secondary), p.secondary);
    EXPECT_EQ(p.color(CharmInk::deep), p.deep);
    EXPECT_EQ(p.color(CharmInk::light), p.light);
    const CharmPalette black{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // Glint must not depend on the palette, so a coloured and an all-black one give the same
    // translucent white.
    for (const CharmPalette& palette : {p, black})
        EXPECT_EQ(palette.color(CharmInk::glint), (CharmColor{1, 1, 1, 0.85}));
    EXPECT_EQ(CharmPalette::interpolate(p, black, 0.5).light, (CharmColor{0.2, 0, 0, 1}));
}

TEST(CharmPaletteTests, CodingRoundTripsAndNeedsEveryKey) {
    const CharmPalette p = CharmPalette::derived({0.5, 0.2, 1, 0.4});
    EXPECT_EQ(CharmPalette::fromJson(p.toJson()), p);
    EXPECT_EQ(p.toJson()["light"]["alpha"], p.light.alpha);
    for (const char* key : {"primary", "secondary", "deep", "light"}) {
        Json json = p.toJson();
        json.erase(key);
        EXPECT_THROW(CharmPalette::fromJson(json), DecodingError) << key;
    }
    for (const char* key : {"red", "green", "blue", "alpha"}) {
        Json json = p.toJson();
        json["deep"].erase(key);
        EXPECT_THROW(CharmPalette::fromJson(json), DecodingError) << key;
        Json colour = p.primary.toJson();
        // A number written as a string must be refused, not converted.
        colour[key] = "1";
        EXPECT_THROW(CharmColor::fromJson(colour), DecodingError) << key;
    }
}
