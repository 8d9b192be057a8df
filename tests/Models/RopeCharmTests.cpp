/*
 * Checks that a RopeCharm pairs a charm with a size held between 0.6 and 1.6, whether the size
 * comes from the constructor or from JSON. Decoding is lenient about the size's value but strict
 * about its type, and a missing or malformed charm throws a DecodingError whose kind callers can
 * tell apart.
 */
#include "Models/RopeCharm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tovrel;

namespace {
const CharmID heart = CharmID::builtIn(CharmKind::heart);
constexpr double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(RopeCharmTests, SizeIsKeptWithinItsRange) {
    // Infinities land on the nearer limit, but NaN compares false with both limits, so it needs
    // its own answer and becomes the default 1.
    const struct {
        double given;
        double kept;
    } cases[] = {{1, 1},     {1.2, 1.2},  {0.1, 0.6}, {5, 1.6},         {0.6, 0.6},
                 {1.6, 1.6}, {-inf, 0.6}, {inf, 1.6}, {std::nan(""), 1}};
    for (const auto& c : cases)
        EXPECT_EQ(RopeCharm(heart, c.given).size(), c.kept) << c.given;
    EXPECT_EQ(RopeCharm(heart).size(), 1);
}

TEST(RopeCharmTests, DecodesCharmAndOptionalSize) {
    const struct {
        const char* text;
        double size;
    } cases[] = {
        {R"({"charm":"heart"})", 1},
        {R"({"charm":"heart","size":null})", 1},
        {R"({"charm":"heart","size":5})", 1.6},
        {R"({"charm":"heart","size":0.1})", 0.6},
        {R"({"charm":"heart","size":1.25})", 1.25},
    };
    for (const auto& c : cases) {
        const RopeCharm place = RopeCharm::fromJson(Json::parse(c.text));
        EXPECT_EQ(place.charm(), heart) << c.text;
        EXPECT_EQ(place.size(), c.size) << c.text;
    }
    // 1.4 lies inside the range, so the round trip is not altered by clamping.
    const RopeCharm place(CharmID::custom(UUID::random()), 1.4);
    EXPECT_EQ(place.toJson().size(), 2u);
    EXPECT_EQ(RopeCharm::fromJson(place.toJson()), place);
}

TEST(RopeCharmTests, RejectsAMissingOrBadCharmAndANonNumericSize) {
    using Kind = DecodingError::Kind;
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {
        {R"({"size":1})", Kind::keyNotFound},
        {R"({"charm":"Heart"})", Kind::dataCorrupted},
        {R"({"charm":"custom:1234"})", Kind::dataCorrupted},
        {R"({"charm":3})", Kind::typeMismatch},
        {R"({"charm":"heart","size":"1"})", Kind::typeMismatch},
        {R"({"charm":"heart","size":true})", Kind::typeMismatch},
        {R"(["heart"])", Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        try {
            RopeCharm::fromJson(Json::parse(c.text));
            // Reached only when decoding did not throw, which would otherwise let a bad text pass
            // unnoticed.
            ADD_FAILURE() << "decoded " << c.text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.text;
        }
    }
}
