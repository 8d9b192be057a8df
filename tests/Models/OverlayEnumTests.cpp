/*
 * Checks the stored names of the overlay enums, their order, and the title and strength of each
 * glow level.
 */
#include "Models/CharmSound.h"
#include "Models/GlowLevel.h"
#include "Models/InteractionMode.h"
#include "Models/OverlayAnchor.h"
#include "Models/WindowMode.h"

#include <gtest/gtest.h>

using namespace tovrel;

// Collects names in the order of allCases, so the comparisons pin down order, spelling and number
// of cases together. Settings documents store these names, so a renamed case would no longer read
// back.
template <class E> std::vector<std::string_view> names() {
    std::vector<std::string_view> out;
    for (E value : allCases<E>()) out.push_back(rawValue(value));
    return out;
}

TEST(OverlayEnumTests, CasesAndStoredNames) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(names<OverlayAnchor>(), (V{"topLeading", "topCenter", "topTrailing"}));
    EXPECT_EQ(names<WindowMode>(), (V{"onTop", "desktop"}));
    EXPECT_EQ(names<InteractionMode>(), (V{"normal", "reactive"}));
    EXPECT_EQ(names<CharmSound>(), (V{"bell", "wood", "glass", "metal", "soft"}));
    EXPECT_EQ(names<GlowLevel>(), (V{"off", "soft", "strong"}));
    EXPECT_FALSE(fromRawValue<GlowLevel>("Soft"));
    EXPECT_FALSE(fromRawValue<OverlayAnchor>("topRight"));
    EXPECT_TRUE(isAlwaysOnTop(WindowMode::onTop));
    EXPECT_FALSE(isAlwaysOnTop(WindowMode::desktop));
}

TEST(OverlayEnumTests, GlowLevelValues) {
    EXPECT_EQ(title(GlowLevel::off), "Off");
    EXPECT_EQ(title(GlowLevel::soft), "Soft");
    EXPECT_EQ(title(GlowLevel::strong), "Strong");
    // Off has no strength at all, instead of a strength of zero, so callers must check before
    // using it.
    EXPECT_FALSE(strength(GlowLevel::off));
    EXPECT_EQ(strength(GlowLevel::soft), (GlowStrength{0.3, 0.021}));
    EXPECT_EQ(strength(GlowLevel::strong), (GlowStrength{0.72, 0.039}));
    // The spread is the second number divided by 0.35: 0.021 / 0.35 is 0.06 apart from rounding,
    // hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(strength(GlowLevel::soft)->spread(), 0.06);
    EXPECT_EQ(strength(GlowLevel::strong)->spread(), 0.039 / 0.35);
}
