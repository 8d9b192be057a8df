/*
 * Pins the enums and lookup tables behind the rope: style names and texts, physics numbers, motion
 * preferences, time-of-day profiles and the elastic canvas allowance. Raw values must survive a
 * trip to text and back, since a name that no longer matches yields an empty result instead of a
 * fallback. The other tests compare fixed inputs with table entries, so a deliberate change to one
 * of those entries has to be made here too.
 */
#include "Models/RopeMotion.h"
#include "Models/RopePhysics.h"
#include "Models/RopeStyle.h"
#include "Models/RopeTimeProfile.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(RopeStyleTests, RawValuesRoundTripAndUnknownNamesFail) {
    for (RopeStyle style : allCases<RopeStyle>()) {
        EXPECT_EQ(fromRawValue<RopeStyle>(rawValue(style)), style);
    }
    EXPECT_EQ(caseCount<RopeStyle>(), 9u);
    EXPECT_EQ(rawValue(RopeStyle::spiderThread), "spiderThread");
    // None of the four enums may fall back to a default for an unknown name, the empty one
    // included.
    for (const char* bad : {"", "Thread", "gold_chain", "rope"}) {
        EXPECT_FALSE(fromRawValue<RopeStyle>(bad)) << bad;
        EXPECT_FALSE(fromRawValue<MotionPreference>(bad)) << bad;
        EXPECT_FALSE(fromRawValue<RopePhysics>(bad)) << bad;
        EXPECT_FALSE(fromRawValue<RopeTimeProfile>(bad)) << bad;
    }
}

TEST(RopeStyleTests, TextsAndTables) {
    EXPECT_EQ(summary(RopeStyle::thread), "Twisted gold. The cord Tovrel has always used \xE2\x80\x94 light, quick, and quiet.");
    EXPECT_EQ(summary(RopeStyle::goldChain), "Linked gold. The heaviest of the five, and the slowest to swing.");
    EXPECT_EQ(displayName(RopeStyle::midnightCord), "Midnight Cord");
    int chains = 0;
    // isChain yields a bool, which adds 0 or 1 to the count.
    for (RopeStyle style : allCases<RopeStyle>()) chains += isChain(style);
    EXPECT_EQ(chains, 2);
    EXPECT_TRUE(isChain(RopeStyle::silverChain));
    EXPECT_EQ(physics(RopeStyle::spiderThread), (RopePhysicsProfile{1.16, 0.9996, 1.004, 336, 336, 0.8}));
    EXPECT_EQ(physics(RopeStyle::silverCord).massScale, 1.08);
}

TEST(RopeMotionTests, Resolve) {
    // The system flag matters only under followSystem; an explicit full or reduced choice wins
    // over it.
    struct Case {
        MotionPreference preference;
        bool system;
        RopeMotion expected;
    } cases[] = {
        {MotionPreference::followSystem, true, RopeMotion::reduced},
        {MotionPreference::followSystem, false, RopeMotion::full},
        {MotionPreference::full, true, RopeMotion::full},
        {MotionPreference::reduced, false, RopeMotion::reduced},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve(c.preference, c.system), c.expected);
    EXPECT_EQ(physics(RopeMotion::reduced).dampingLoss, 4.0);
    EXPECT_TRUE(physics(RopeMotion::reduced).startsAtRest);
    EXPECT_EQ(title(MotionPreference::followSystem), "Follow system");
    EXPECT_EQ(title(RopePhysics::elastic), "Elastic");
}

TEST(RopeTimeProfileTests, ForHour) {
    // Morning runs from 5 to 11 and afternoon from 12 to 17; the other hours tried, including the
    // out-of-range -1 and 24, fall to night.
    struct Case {
        int hour;
        RopeTimeProfile expected;
    } cases[] = {{4, RopeTimeProfile::night},      {5, RopeTimeProfile::morning},  {11, RopeTimeProfile::morning},
                 {12, RopeTimeProfile::afternoon}, {17, RopeTimeProfile::afternoon}, {18, RopeTimeProfile::night},
                 {-1, RopeTimeProfile::night},     {24, RopeTimeProfile::night}};
    for (const auto& c : cases) EXPECT_EQ(RopeTimeProfiles::forHour(c.hour), c.expected) << c.hour;
}

TEST(ElasticTableTests, AllowanceAtDefaultLength) {
    EXPECT_NEAR(ElasticTable::canvasAllowance(0.5, 1), 144.9, 1e-9);
}
