/*
 * Pins the texts and properties attached to CharmKind, so that a renumbered case or an altered
 * string fails here. A table of known rows fixes exact texts by case number. The other tests sweep
 * allCases for rules that hold across the whole enumeration, such as distinct raw values, and
 * compare totals with fixed counts. Adding a case therefore means updating those counts as well.
 */
#include "Models/CharmKind.h"
#include "Utilities/Json.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

using namespace tovrel;

namespace {

// The cast does no range check, so callers must pass a number that belongs to a case.
CharmKind kind(std::size_t number) {
    return static_cast<CharmKind>(number);
}

// Characters, not bytes: display names may hold non-ASCII letters.
std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    // In UTF-8 a continuation byte has the form 10xxxxxx, which the mask turns into 0x80, so it
    // adds nothing. "Pánchángjié" has 14 bytes, three of them continuation bytes, and counts as
    // 11.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

struct NamedKind {
    std::size_t number;
    const char* raw;
    const char* display;
    const char* symbol;
};

// Numbers are written out because the rows skip ranges, for example from 16 to 28. Symbols may
// repeat, as leaf.fill does for 7 and 84; raw values may not.
const NamedKind namedKinds[] = {
    {0, "circle", "Bead", "circle.fill"},
    {1, "camera", "Camera", "camera.fill"},
    {2, "star", "Star", "star.fill"},
    {3, "heart", "Heart", "heart.fill"},
    {4, "diamond", "Diamond", "diamond.fill"},
    {5, "nazar", "Nazar boncuğu", "eye.fill"},
    {6, "hamsa", "Hamsa", "hand.raised.fill"},
    {7, "nimbuMirchi", "Nimbu-mirchi", "leaf.fill"},
    {8, "ghanta", "Ghanta", "bell.fill"},
    {9, "drishtiBommai", "Drishti bommai", "theatermasks.fill"},
    {10, "panchangJie", "Pánchángjié", "seal.fill"},
    {11, "daruma", "Daruma", "face.smiling.fill"},
    {12, "manekiNeko", "Maneki-neko", "cat.fill"},
    {13, "horseshoe", "Horseshoe", "u.circle.fill"},
    {14, "scarab", "Scarab", "ant.fill"},
    {15, "himmeli", "Himmeli", "pyramid.fill"},
    {16, "dreamCatcher", "Dream Catcher", "circle.hexagongrid.fill"},
    {28, "vel", "Vel", "location.north.fill"},
    {29, "vinayagarCoin", "Vinayagar Coin", "centsign.circle.fill"},
    {30, "omSymbol", "OM Symbol", "circle.hexagonpath.fill"},
    {31, "karuppuStatue", "Karuppu Statue", "figure.stand"},
    {32, "templeBell", "Temple Bell", "bell.circle.fill"},
    {82, "rudraksha", "Rudraksha", "circle.dotted"},
    {83, "shivaLingam", "Shiva Lingam", "drop.fill"},
    {84, "buddha", "Buddha", "leaf.fill"},
    {85, "hanuman", "Hanuman", "wind"},
    {86, "kaaba", "Kaaba", "cube.fill"},
    {87, "greenDome", "Green Dome", "building.columns.fill"},
    {88, "crescentAndStar", "Crescent and Star", "moon.stars.fill"},
    {89, "allahPendant", "Allah Pendant", "circle.fill"},
    {90, "cross", "Cross", "cross.fill"},
    {91, "dove", "Dove of Peace", "bird.fill"},
    {92, "prayingAngel", "Praying Angel", nullptr}, // any filled symbol of two hands
    {93, "sacredHeart", "Sacred Heart", "heart.fill"},
};

} // namespace

TEST(CharmKindTests, NamedKindsKeepTheirTexts) {
    for (const NamedKind& row : namedKinds) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(rawValue(kind(row.number)), row.raw);
        EXPECT_EQ(displayName(kind(row.number)), row.display);
        // A null symbol leaves the exact name open; the checks after the loop cover that row.
        if (row.symbol) {
            EXPECT_EQ(symbolName(kind(row.number)), row.symbol);
        }
    }
    const std::string hands(symbolName(CharmKind::prayingAngel));
    EXPECT_NE(hands.find("hands"), std::string::npos);
    EXPECT_TRUE(hands.ends_with(".fill"));
}

TEST(CharmKindTests, RawValuesAreDistinctLowerCamelCaseAndRoundTrip) {
    // regex_match must consume the whole string, so a space, hyphen or leading capital fails.
    const std::regex lowerCamel("[a-z][A-Za-z0-9]*");
    std::set<std::string_view> seen;
    for (CharmKind k : allCases<CharmKind>()) {
        const std::string raw(rawValue(k));
        EXPECT_TRUE(std::regex_match(raw, lowerCamel)) << raw;
        // The set stores views, so it is given rawValue(k) and not the local raw, which is
        // destroyed at the end of each pass.
        EXPECT_TRUE(seen.insert(rawValue(k)).second) << raw;
        EXPECT_EQ(fromRawValue<CharmKind>(raw), k) << raw;
    }
    EXPECT_EQ(seen.size(), 161u);
}

TEST(CharmKindTests, DecodingIsExactAndCaseSensitive) {
    EXPECT_EQ(json::decodeRaw<CharmKind>(Json("circle")), CharmKind::circle);
    EXPECT_EQ(caseNumber(json::decodeRaw<CharmKind>(Json("gardenSpider"))), 17u);
    // Wrong case, stray spaces and a prefix must be refused, not normalised to circle.
    for (const char* bad : {"Circle", " circle", "circle ", "", "custom:circle"}) {
        // Caught by hand because the error's kind is checked too; ADD_FAILURE reports a decode
        // that did not throw.
        try {
            json::decodeRaw<CharmKind>(Json(bad));
            ADD_FAILURE() << "decoded '" << bad << "'";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << bad;
        }
    }
}

TEST(CharmKindTests, TextsHaveTheirFormAndCounts) {
    const std::regex symbolForm("[a-z0-9]+(\\.[a-z0-9]+)*");
    std::set<std::string_view> symbols;
    int filled = 0;
    for (CharmKind k : allCases<CharmKind>()) {
        const std::string_view display = displayName(k);
        const std::string symbol(symbolName(k));
        SCOPED_TRACE(rawValue(k));
        EXPECT_GE(codePoints(display), 1u);
        EXPECT_LE(codePoints(display), 24u);
        // This looks at one byte, so the first letter must be ASCII even though later ones need
        // not be.
        EXPECT_TRUE(display[0] >= 'A' && display[0] <= 'Z');
        EXPECT_TRUE(std::regex_match(symbol, symbolForm)) << symbol;
        symbols.insert(symbolName(k));
        filled += symbol.ends_with(".fill");
    }
    EXPECT_EQ(filled, 117);
    // Fewer symbols than kinds: sharing is allowed, as the two pairs below show.
    EXPECT_EQ(symbols.size(), 107u);
    EXPECT_EQ(symbolName(kind(89)), symbolName(kind(0)));
    EXPECT_EQ(symbolName(kind(3)), symbolName(kind(93)));
}

TEST(CharmKindTests, HookedKindsAreExactlyTheListedOnes) {
    std::set<std::size_t> expected = {0,  1,  2,  3,  4,   8,   10,  11,  13,  14,  15, 16, 18,
                                      19, 21, 23, 25, 26,  28,  29,  30,  31,  32,  40, 41, 42,
                                      43, 44, 82, 89, 125, 126, 133, 134, 139, 140, 141};
    for (std::size_t n = 143; n <= 150; ++n)
        expected.insert(n);
    // 37 listed numbers plus the eight from 143 to 150. A duplicate in the list would shrink the
    // set and stop the test here.
    ASSERT_EQ(expected.size(), 45u);
    EXPECT_EQ(hookedKinds().size(), 45u);
    for (CharmKind k : allCases<CharmKind>()) {
        // Comparing membership for every case catches both a missing and an extra hooked kind.
        EXPECT_EQ(hookedKinds().contains(k), expected.contains(caseNumber(k))) << caseNumber(k);
    }
    EXPECT_TRUE(hookedKinds().contains(CharmKind::circle));
    EXPECT_FALSE(hookedKinds().contains(CharmKind::nazar));
    EXPECT_FALSE(hookedKinds().contains(kind(17)));
}
