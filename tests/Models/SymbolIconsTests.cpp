/*
 * Checks the mapping from a charm kind's symbol name to a freedesktop icon name: each result must
 * be lowercase words joined by single hyphens, and unmapped symbols get the generic icon.
 */
#include "Models/CharmKind.h"
#include "Models/SymbolIcons.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace tovrel;

TEST(SymbolIconsTests, EveryKindsSymbolHasAThemeName) {
    const std::regex iconName("[a-z0-9]+(-[a-z0-9]+)*");
    int specific = 0;
    for (CharmKind kind : allCases<CharmKind>()) {
        const std::string icon(freedesktopIconName(symbolName(kind)));
        EXPECT_TRUE(std::regex_match(icon, iconName)) << symbolName(kind) << " -> " << icon;
        specific += icon != kGenericSymbolIcon;
    }
    // Without this, a table that sent each symbol to the generic icon would pass the loop above.
    EXPECT_GT(specific, 0);
}

TEST(SymbolIconsTests, KnownSymbolsMapAndOthersFallBack) {
    // The match is exact: "star" and "STAR.FILL" miss although "star.fill" is known.
    const struct {
        const char* symbol;
        std::string_view icon;
    } cases[] = {{"star.fill", "starred"},          {"heart.fill", "emblem-favorite"},
                 {"camera.fill", "camera-photo"},   {"snowflake", "weather-snow"},
                 {"leaf.fill", kGenericSymbolIcon}, {"", kGenericSymbolIcon},
                 {"star", kGenericSymbolIcon},      {"STAR.FILL", kGenericSymbolIcon}};
    for (const auto& c : cases)
        EXPECT_EQ(freedesktopIconName(c.symbol), c.icon) << c.symbol;
}
