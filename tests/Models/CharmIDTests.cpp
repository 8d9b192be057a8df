/*
 * Checks the text form of CharmID, which holds either a built-in kind or a custom UUID. The same
 * string serves for storage and for JSON, but the two readers fail differently: fromStorageValue
 * returns an empty optional, while fromJson throws a DecodingError whose kind tells the cause.
 */
#include "Models/CharmID.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tovrel;

namespace {
// Two spellings of one UUID, which let the tests separate reading in either case from writing in
// upper case.
const char* kUpper = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const char* kLower = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
CharmID customID() {
    // The dereference relies on kUpper staying a well-formed UUID.
    return CharmID::custom(*UUID::parse(kUpper));
}
} // namespace

TEST(CharmIDTests, ParsesExactStorageValues) {
    // Matching is exact: no trimming, and case counts in both kind names and the prefix. Only the
    // hexadecimal digits may be in either case, and the UUID needs its hyphens and takes no
    // braces.
    const struct {
        std::string text;
        std::optional<CharmID> expected;
    } cases[] = {
        {"heart", CharmID::builtIn(CharmKind::heart)},
        {"circle", CharmID::builtIn(CharmKind::circle)},
        {"gardenSpider", CharmID::shipped()},
        {std::string("custom:") + kUpper, customID()},
        {std::string("custom:") + kLower, customID()},
        {"Heart", std::nullopt},
        {" heart", std::nullopt},
        {"heart ", std::nullopt},
        {"", std::nullopt},
        {"custom:", std::nullopt},
        {"custom:6F9619FF8B86D011B42D00C04FC964FF", std::nullopt},
        {std::string("custom:{") + kUpper + "}", std::nullopt},
        {std::string("custom: ") + kUpper, std::nullopt},
        {std::string("Custom:") + kUpper, std::nullopt},
        {kUpper, std::nullopt},
        {"custom:heart", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharmID::fromStorageValue(c.text), c.expected) << c.text;
}

TEST(CharmIDTests, StorageValueRoundTripsAndUpperCasesCustomIdentities) {
    for (CharmKind kind : allCases<CharmKind>()) {
        const CharmID id = CharmID::builtIn(kind);
        EXPECT_EQ(id.storageValue(), rawValue(kind));
        EXPECT_EQ(CharmID::fromStorageValue(id.storageValue()), id);
        EXPECT_FALSE(id.isCustom());
        EXPECT_EQ(id.customID(), std::nullopt);
        EXPECT_EQ(id.kind(), kind);
    }
    // Both spellings end up as one stored string, so equal identities also have equal text.
    const CharmID fromLower = *CharmID::fromStorageValue(std::string("custom:") + kLower);
    EXPECT_EQ(fromLower.storageValue(), std::string("custom:") + kUpper);
    EXPECT_TRUE(fromLower.isCustom());
    EXPECT_EQ(fromLower.customID(), UUID::parse(kUpper));
    EXPECT_EQ(fromLower.kind(), std::nullopt);
    const CharmID fresh = CharmID::custom(UUID::random());
    EXPECT_EQ(CharmID::fromStorageValue(fresh.storageValue()), fresh);
}

TEST(CharmIDTests, EqualityAndHashingSeparateTheCases) {
    UUID zero; // all bits clear: the same payload bits as kind 0 must not make them equal
    EXPECT_NE(CharmID::custom(zero), CharmID::builtIn(CharmKind::circle));
    // Three entries remain only if none of them compare equal. The lookup below then needs the
    // lower-case spelling to hash like the upper-case one.
    std::unordered_set<CharmID> set = {CharmID::builtIn(CharmKind::circle), CharmID::custom(zero),
                                       customID()};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(*CharmID::fromStorageValue(std::string("custom:") + kLower)));
    EXPECT_EQ(CharmID::shipped(), CharmID::builtIn(static_cast<CharmKind>(17)));
}

TEST(CharmIDTests, CodingIsOneString) {
    EXPECT_EQ(customID().toJson(), Json(std::string("custom:") + kUpper));
    EXPECT_EQ(CharmID::fromJson(Json("star")), CharmID::builtIn(CharmKind::star));
    // Catching by hand gives access to the error's kind and message, and the explicit failure
    // covers the case where nothing is thrown.
    try {
        CharmID::fromJson(Json("Star"));
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_STREQ(error.what(), "Unrecognised charm identifier 'Star'.");
    }
    // A value that is not a string, null included, is a type mismatch, unlike the unknown name
    // above, which has the right type but no meaning.
    for (const Json& notString : {Json(3), Json::object(), Json(nullptr)}) {
        try {
            CharmID::fromJson(notString);
            ADD_FAILURE() << notString;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << notString;
        }
    }
}
