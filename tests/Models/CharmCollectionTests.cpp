/*
 * Holds the catalogue of charm collections to a fixed table and checks that the functions reading
 * it agree with one another. Kinds and collections are written as case numbers and converted by a
 * cast one way and caseNumber the other, so moving a case within its enum makes these tests fail.
 * One test compares members and ropes with the table, and the others check the reverse lookup, the
 * cover charms and the texts.
 */
#include "Models/CharmCollection.h"
#include "Utilities/Json.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

// The cast checks nothing, so the number must belong to an existing collection.
CharmCollection collection(std::size_t number) {
    return static_cast<CharmCollection>(number);
}

// Both ends are included: range(23, 27) gives five numbers. A first above last gives none.
std::vector<std::size_t> range(std::size_t first, std::size_t last) {
    std::vector<std::size_t> numbers;
    for (std::size_t n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

// Order and repeats are kept, so comparing two results also compares the order of the charms.
std::vector<std::size_t> numbers(std::span<const CharmKind> kinds) {
    std::vector<std::size_t> result;
    for (CharmKind k : kinds)
        result.push_back(caseNumber(k));
    return result;
}

struct Membership {
    std::size_t number;
    std::vector<std::size_t> members;
    RopeStyle rope;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its rows name each kind from 17 to 160 once, 144 in total. Where members do not
// simply count upwards they are spelled out, as in row 2 with 85 before 84, and sorting them would
// break the comparison.
const std::vector<Membership>& memberships() {
    static const std::vector<Membership> table = {
        {0, {17, 22, 18, 19, 20, 21, 70, 71, 72, 73, 74}, RopeStyle::spiderThread},
        {1, range(23, 27), RopeStyle::midnightCord},
        {2, {28, 29, 30, 31, 32, 82, 83, 85, 84, 86, 87, 88, 89, 90, 91, 92, 93}, RopeStyle::templeThread},
        {3, range(33, 39), RopeStyle::silverCord},
        {4, {40, 41, 42, 43, 44, 77, 78, 81, 79, 80}, RopeStyle::goldChain},
        {5, range(45, 50), RopeStyle::silverChain},
        {6, range(51, 56), RopeStyle::thread},
        {7, range(57, 63), RopeStyle::leather},
        {8, {64, 65, 66, 67, 68, 69, 75, 76}, RopeStyle::neon},
        {9, range(94, 101), RopeStyle::leather},
        {10, range(102, 109), RopeStyle::goldChain},
        {11, range(110, 118), RopeStyle::neon},
        {12, range(119, 126), RopeStyle::leather},
        {13, range(127, 134), RopeStyle::thread},
        {14, range(135, 142), RopeStyle::midnightCord},
        {15, range(143, 150), RopeStyle::silverChain},
        {16, range(151, 160), RopeStyle::silverCord},
    };
    return table;
}

} // namespace

TEST(CharmCollectionTests, MembersAndDefaultRopesInTheirOrder) {
    // A collection added without a row here stops the test before the loop.
    ASSERT_EQ(allCases<CharmCollection>().size(), memberships().size());
    for (const Membership& row : memberships()) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(numbers(charms(collection(row.number))), row.members);
        EXPECT_EQ(defaultRope(collection(row.number)), row.rope);
    }
}

TEST(CharmCollectionTests, EveryCollectionKindBelongsToExactlyOne) {
    for (CharmKind k : allCases<CharmKind>()) {
        // Adding up over every collection catches a kind listed in two of them as well as one
        // listed twice in the same one.
        int memberships = 0;
        for (CharmCollection c : allCases<CharmCollection>()) {
            for (CharmKind member : charms(c))
                memberships += member == k;
        }
        // Kinds 0 to 16 belong to no collection. Any kind numbered from 17 up must be put in one,
        // so a newly appended kind fails here until it is placed.
        EXPECT_EQ(memberships, caseNumber(k) >= 17 ? 1 : 0) << caseNumber(k);
    }
}

TEST(CharmCollectionTests, ContainingFindsTheCollection) {
    // The numbers sit at the edges: 16 and 17 on either side of the first member, 160 at the end
    // of the table, and 70, 75, 77, 81 and 84 in collections whose members are not one unbroken
    // run.
    const struct {
        std::size_t kind;
        std::optional<std::size_t> collection;
    } cases[] = {
        {0, std::nullopt}, {16, std::nullopt}, {17, 0},  {22, 0}, {70, 0}, {84, 2}, {28, 2}, {81, 4}, {75, 8},
        {77, 4},           {160, 16},          {143, 15}};
    for (const auto& c : cases) {
        const auto found = containing(static_cast<CharmKind>(c.kind));
        // Stops the test on a mismatch, because the code below reads the expected number whenever
        // something was found.
        ASSERT_EQ(found.has_value(), c.collection.has_value()) << c.kind;
        if (found) {
            EXPECT_EQ(caseNumber(*found), *c.collection) << c.kind;
        }
        // The overload for identifiers must give the same answer as the one for kinds, including
        // no collection for 0 and 16.
        EXPECT_EQ(containing(CharmID::builtIn(static_cast<CharmKind>(c.kind))), found);
    }
    EXPECT_EQ(containing(CharmID::custom(UUID::random())), std::nullopt);
}

TEST(CharmCollectionTests, CoverCharmsAreTheFirstThreeExceptSpirituality) {
    for (CharmCollection c : allCases<CharmCollection>()) {
        const auto cover = coverCharms(c);
        const std::vector<std::size_t> shown = numbers(cover);
        // This collection has its own choice of covers, which is not even in member order: 90
        // comes before 88.
        if (c == CharmCollection::tamilSpiritual) {
            EXPECT_EQ(shown, (std::vector<std::size_t>{30, 90, 88}));
        } else {
            const auto members = numbers(charms(c));
            // Taking three members needs at least that many in each collection; the smallest in
            // the table has five.
            EXPECT_EQ(shown, std::vector<std::size_t>(members.begin(), members.begin() + 3)) << rawValue(c);
        }
    }
    // First means first in the list, not lowest in number, which would give 17, 18 and 19.
    EXPECT_EQ(numbers(coverCharms(CharmCollection::webWeavers)), (std::vector<std::size_t>{17, 22, 18}));
}

TEST(CharmCollectionTests, TextsFollowTheirForm) {
    // These rows fix exact wording, while the loop further down checks only the form of the rest.
    // The first row shows that the raw value and the visible name are independent of each other.
    const struct {
        CharmCollection collection;
        const char* raw;
        const char* chip;
        const char* summary;
    } given[] = {
        {collection(2), "tamilSpiritual", "Spirituality",
         "Sacred symbols and guardian figures from many faiths."},
        {collection(4), "footballLegends", "Football Legends", "Icons of world football."},
        {collection(5), "musicLegends", "Music Legends", "Artists who shaped modern music."},
    };
    for (const auto& row : given) {
        EXPECT_EQ(rawValue(row.collection), row.raw);
        EXPECT_EQ(chipName(row.collection), row.chip);
        EXPECT_EQ(summary(row.collection), row.summary);
    }
    EXPECT_EQ(displayName(collection(2)), "Spirituality Collection");

    const std::regex lowerCamel("[a-z][A-Za-z0-9]*");
    // Allows one capitalised word and up to two more, made of letters only. regex_match has to
    // cover the whole string, so a digit or hyphen anywhere fails.
    const std::regex oneToThreeWords("[A-Z][a-z]*( [A-Za-z]+){0,2}");
    std::set<std::string_view> raws;
    for (CharmCollection c : allCases<CharmCollection>()) {
        const std::string chip(chipName(c));
        const std::string text(summary(c));
        SCOPED_TRACE(rawValue(c));
        EXPECT_TRUE(std::regex_match(std::string(rawValue(c)), lowerCamel));
        // The insertion reports false for a repeated raw value, which would make decoding
        // ambiguous.
        EXPECT_TRUE(raws.insert(rawValue(c)).second);
        EXPECT_TRUE(std::regex_match(chip, oneToThreeWords)) << chip;
        EXPECT_EQ(displayName(c), chip + " Collection");
        EXPECT_TRUE(text.size() > 1 && text.ends_with('.')) << text;
        // Comparing two booleans tests both directions: the first collection must have this rope
        // and no other collection may.
        EXPECT_EQ(defaultRope(c) == RopeStyle::spiderThread, c == collection(0));
        EXPECT_EQ(json::decodeRaw<CharmCollection>(Json(rawValue(c))), c);
    }
}
