/*
 * Feeds DesktopSettingValues with settings as namespace, key and number, then reads the combined
 * answers. For reduced motion the namespaces are ranked appearance, GNOME, KDE, and the first one
 * with a usable value decides alone. The color scheme is read from the appearance namespace.
 */
#include "Platform/DesktopSettingValues.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using tovrel::ColorScheme;
using tovrel::DesktopSettingValues;

constexpr auto appearance = DesktopSettingValues::appearance;
constexpr auto gnome = DesktopSettingValues::gnomeInterface;
constexpr auto kde = DesktopSettingValues::kdeGlobals;

TEST(DesktopSettingValuesTest, ReducedMotionFromTheFirstNamespaceThatAnswers) {
    struct Setting {
        std::string_view nameSpace, key;
        // Empty stands for a value of another type: the key is still recognised, but the next
        // namespace decides.
        std::optional<double> value;
    };
    struct Case {
        const char* what;
        std::vector<Setting> settings;
        bool expected;
    };
    // The numbers point opposite ways: 1 asks for reduced motion in the appearance namespace,
    // while 0 does so for GNOME and KDE. A KDE factor of 0.5 still animates, and neither -1 nor
    // NaN counts as a request.
    const Case cases[] = {
        {"nothing", {}, false},
        {"appearance reduced", {{appearance, "reduced-motion", 1}}, true},
        {"appearance wins over GNOME", {{appearance, "reduced-motion", 0}, {gnome, "enable-animations", 0}}, false},
        {"GNOME animations off", {{gnome, "enable-animations", 0}}, true},
        {"GNOME animations on", {{gnome, "enable-animations", 1}}, false},
        {"GNOME wins over KDE", {{gnome, "enable-animations", 1}, {kde, "AnimationDurationFactor", 0}}, false},
        {"KDE factor 0", {{kde, "AnimationDurationFactor", 0}}, true},
        {"KDE factor 0.5", {{kde, "AnimationDurationFactor", 0.5}}, false},
        {"appearance value of another type falls through", {{appearance, "reduced-motion", std::nullopt}, {gnome, "enable-animations", 0}}, true},
        {"negative appearance value", {{appearance, "reduced-motion", -1}}, false},
        {"NaN factor", {{kde, "AnimationDurationFactor", std::numeric_limits<double>::quiet_NaN()}}, false},
    };
    for (const Case& c : cases) {
        DesktopSettingValues values;
        // assign() tells whether the key is known, not whether its value is usable, so it is true
        // even for an empty value.
        for (const Setting& s : c.settings) EXPECT_TRUE(values.assign(s.nameSpace, s.key, s.value)) << c.what;
        EXPECT_EQ(values.reducesMotion(), c.expected) << c.what;
    }
}

TEST(DesktopSettingValuesTest, ColorSchemeAndUnrelatedKeys) {
    DesktopSettingValues values;
    EXPECT_EQ(values.scheme(), ColorScheme::noPreference);
    values.assign(appearance, "color-scheme", 1);
    EXPECT_EQ(values.scheme(), ColorScheme::dark);
    values.assign(appearance, "color-scheme", 2);
    EXPECT_EQ(values.scheme(), ColorScheme::light);
    // An unknown number resets the scheme to no preference; the light scheme set before does not
    // linger.
    values.assign(appearance, "color-scheme", 7);
    EXPECT_EQ(values.scheme(), ColorScheme::noPreference);
    EXPECT_FALSE(values.assign(appearance, "accent-color", 1));
    // A key counts only in its own namespace, so this one is rejected and leaves reducesMotion()
    // false.
    EXPECT_FALSE(values.assign(gnome, "reduced-motion", 1));
    EXPECT_FALSE(values.reducesMotion());
}

} // namespace
