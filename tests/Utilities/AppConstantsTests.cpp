/*
 * Tests how the app's identity values are read from a JSON table and what replaces those that
 * can't be used. Each accessor takes a table, looks up its own key and returns either the string
 * found there or its fallback. The accessors without an argument read the table built into the
 * program, which the last test checks for the development build.
 */
#include "Utilities/AppConstants.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

using namespace AppConstants;

// The strings after the table are the expected results, in the order in which the loop below
// compares them.
struct Case {
    const char* name;
    Json table;
    std::string bundleIdentifier, shortVersion, buildNumber, copyright, registryURL;
};

const std::string kFallbackCopyright = "Copyright © 2026 The Tovrel developers";

// A value is used only if it is a non-empty string and not a placeholder left unfilled; a missing
// key, a number, a boolean or a table that isn't an object leads to the fallback, which for the
// registry URL is an empty string. Values are judged one by one: in the last row the version is
// kept while the absent build number becomes "1". A placeholder must fill the whole string, so
// "1.0 @beta@ build" is kept, and so is a lone "@", which can't be both the opening and the
// closing mark.
TEST(AppConstants, ValuesAndFallbacks) {
    const Case cases[] = {
        {"all present",
         {{kBundleIdentifierKey, "com.example.Id"},
          {kShortVersionKey, "2.3.4"},
          {kBuildNumberKey, "77"},
          {kCopyrightKey, "© Someone"},
          {kRegistryURLKey, "https://registry.example/registry"}},
         "com.example.Id",
         "2.3.4",
         "77",
         "© Someone",
         "https://registry.example/registry"},
        {"empty table", Json::object(), "com.tovrel.Tovrel", "1.0.0", "1", kFallbackCopyright, ""},
        {"not an object", Json::array({1, 2}), "com.tovrel.Tovrel", "1.0.0", "1", kFallbackCopyright, ""},
        {"numbers instead of strings",
         {{kBundleIdentifierKey, 5},
          {kShortVersionKey, 2.5},
          {kBuildNumberKey, 77},
          {kCopyrightKey, true},
          {kRegistryURLKey, 12}},
         "com.tovrel.Tovrel",
         "1.0.0",
         "1",
         kFallbackCopyright,
         ""},
        {"unset values",
         {{kBundleIdentifierKey, ""},
          {kShortVersionKey, ""},
          {kBuildNumberKey, ""},
          {kCopyrightKey, ""},
          {kRegistryURLKey, ""}},
         "com.tovrel.Tovrel",
         "1.0.0",
         "1",
         kFallbackCopyright,
         ""},
        {"unexpanded build settings",
         {{kBundleIdentifierKey, "$(PRODUCT_BUNDLE_IDENTIFIER)"},
          {kShortVersionKey, "$(MARKETING_VERSION)"},
          {kBuildNumberKey, "$(CURRENT_PROJECT_VERSION)"},
          {kCopyrightKey, "$(COPYRIGHT)"},
          {kRegistryURLKey, "$(TOVREL_REGISTRY_URL)"}},
         "com.tovrel.Tovrel",
         "1.0.0",
         "1",
         kFallbackCopyright,
         ""},
        {"unexpanded CMake placeholders",
         {{kBundleIdentifierKey, "@TOVREL_BUNDLE_IDENTIFIER@"},
          {kShortVersionKey, "@PROJECT_VERSION@"},
          {kBuildNumberKey, "@TOVREL_BUILD_NUMBER@"},
          {kCopyrightKey, "@COPYRIGHT@"},
          {kRegistryURLKey, "@TOVREL_REGISTRY_URL@"}},
         "com.tovrel.Tovrel",
         "1.0.0",
         "1",
         kFallbackCopyright,
         ""},
        // Only a whole placeholder is one; text that merely contains those characters is a value.
        {"strings that only look like placeholders",
         {{kShortVersionKey, "1.0 @beta@ build"},
          {kRegistryURLKey, "https://x.example/$(not)"},
          {kCopyrightKey, "@"}},
         "com.tovrel.Tovrel",
         "1.0 @beta@ build",
         "1",
         "@",
         "https://x.example/$(not)"},
    };
    for (const auto& c : cases) {
        // Adds the row's name to failure messages, since the expectations themselves don't say
        // which table was used.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bundleIdentifier(c.table), c.bundleIdentifier);
        EXPECT_EQ(shortVersion(c.table), c.shortVersion);
        EXPECT_EQ(buildNumber(c.table), c.buildNumber);
        EXPECT_EQ(copyright(c.table), c.copyright);
        EXPECT_EQ(Registry::url(c.table), c.registryURL);
    }
}

// Tests run the development build, whose table leaves the registry unset.
TEST(AppConstants, BuildTableOfTheDevelopmentBuild) {
    // The ".dev" ending sets this apart from the fallback, so it shows that the built-in table was
    // read; the version and build number below are equal to their fallbacks.
    EXPECT_EQ(bundleIdentifier(), "com.tovrel.Tovrel.dev");
    EXPECT_EQ(shortVersion(), "1.0.0");
    EXPECT_EQ(buildNumber(), "1");
    // An unset registry reads as an empty string, so callers have to test for empty before using
    // it.
    EXPECT_EQ(Registry::url(), "");
    EXPECT_NE(copyright().find("2026"), std::string::npos);
}

} // namespace
} // namespace tovrel
