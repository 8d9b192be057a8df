/*
 * Runs tables of inputs through the pure functions that decide whether a sound plays, how loud it
 * is, and which of two charms gives a collision its sound. For loudness and intensity an empty
 * optional means silence, so one expected value checks both the gate and the level. The functions
 * get speeds and elapsed time as plain numbers, so no clock or audio device is involved.
 */
#include "Services/SoundPolicy.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using tovrel::CharmSound;
using tovrel::RopeMotion;
namespace SoundPolicy = tovrel::SoundPolicy;

// NaN compares false with everything, so a gate written only as "too small, so silent" would let
// it through. The tables below expect silence for it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct VolumeCase {
    bool enabled;
    double userVolume, intensity, sinceLast;
    bool quiet;
    std::optional<double> expected;
};

TEST(SoundPolicyTest, VolumeRule) {
    // Rows sit on the limits: 0.5 * 0.01 is 0.005 and silent, while 0.5 * 0.0101 is just above and
    // plays.
    const VolumeCase cases[] = {
        {true, 1, 1, 1, false, 1},
        {false, 1, 1, 1, false, std::nullopt},
        {true, 1, 1, 1, true, std::nullopt},
        {true, 1, 1, 0.1, false, std::nullopt},  // too soon after the last
        {true, 1, 1, 0.12, false, 1},            // exactly the spacing
        {true, 1, 0.005, 1, false, std::nullopt}, // 0.005 is not audible
        {true, 0.5, 0.01, 1, false, std::nullopt},
        {true, 0.5, 0.0101, 1, false, 0.5 * 0.0101},
        {true, 1, 3, 1, false, 1},    // intensity above 1 plays as 1
        {true, 4, 0.5, 1, false, 0.5}, // volume above 1 plays as 1
        {true, nan, 1, 1, false, std::nullopt},
        {true, 1, nan, 1, false, std::nullopt},
        {true, 1, 1, nan, false, std::nullopt},
        {true, 1, 1, -5, false, std::nullopt}, // a clock read backwards never opens the gate
    };
    for (const VolumeCase& c : cases) {
        // The comparison is exact, so an expected level must be the very same double, not a
        // rounded literal.
        EXPECT_EQ(SoundPolicy::volume(c.enabled, c.userVolume, c.intensity, c.sinceLast, c.quiet), c.expected)
            << c.userVolume << " " << c.intensity << " " << c.sinceLast;
    }
}

TEST(SoundPolicyTest, ThrowAndCollisionIntensities) {
    struct Case {
        double speed;
        std::optional<double> throwIntensity, collision;
    };
    // Throws count from 500 and collisions from 300, both over a span of 2600. At 1600 the throw
    // gives 1100 / 2600, and the collision 0.7 * 1300 / 2600 = 0.35. Just past the threshold a
    // floor applies: 0.25 for a throw, 0.7 * 0.2 = 0.14 for a collision. Both stop growing at a
    // full span.
    const Case cases[] = {
        {300, std::nullopt, std::nullopt},
        {300.001, std::nullopt, 0.14},
        {500, std::nullopt, 0.14},
        {500.001, 0.25, 0.14},
        {1150, 0.25, 0.7 * (850.0 / 2600)},
        {1600, 1100.0 / 2600, 0.35},
        {1800, 0.5, 0.7 * (1500.0 / 2600)},
        {2900, 2400.0 / 2600, 0.7},
        {3100, 1, 0.7},
        {9000, 1, 0.7},
        {nan, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto throwIntensity = SoundPolicy::throwIntensity(c.speed);
        const auto collision = SoundPolicy::collisionIntensity(c.speed, RopeMotion::full);
        // Once both sides agree on having a value, testing one side is enough to dereference both.
        ASSERT_EQ(throwIntensity.has_value(), c.throwIntensity.has_value()) << c.speed;
        ASSERT_EQ(collision.has_value(), c.collision.has_value()) << c.speed;
        if (throwIntensity) {
            EXPECT_NEAR(*throwIntensity, *c.throwIntensity, 1e-12) << c.speed;
        }
        if (collision) {
            EXPECT_NEAR(*collision, *c.collision, 1e-12) << c.speed;
        }
        // Reduced motion silences collisions at every speed in the table, even those that are loud
        // with full motion.
        EXPECT_FALSE(SoundPolicy::collisionIntensity(c.speed, RopeMotion::reduced)) << c.speed;
    }
}

TEST(SoundPolicyTest, CarrierIsTheHigherRankInEitherOrder) {
    struct Case {
        CharmSound a, b, expected;
    };
    // Together the rows fix one ranking, from low to high: soft, wood, metal, glass, bell.
    const Case cases[] = {
        {CharmSound::wood, CharmSound::glass, CharmSound::glass},
        {CharmSound::soft, CharmSound::wood, CharmSound::wood},
        {CharmSound::metal, CharmSound::wood, CharmSound::metal},
        {CharmSound::glass, CharmSound::metal, CharmSound::glass},
        {CharmSound::soft, CharmSound::bell, CharmSound::bell},
        {CharmSound::glass, CharmSound::bell, CharmSound::bell},
        {CharmSound::soft, CharmSound::soft, CharmSound::soft},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundPolicy::carrier(c.a, c.b), c.expected);
        EXPECT_EQ(SoundPolicy::carrier(c.b, c.a), c.expected);
    }
}

} // namespace
