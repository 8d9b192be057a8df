/*
 * Checks the tables behind the entrance: which charms have one and when it plays, the timing
 * curves for the rope and the bloom, and the web's fixed pattern and the threads drawn from it.
 * WebPattern supplies strands, branches and links in relative form, and WebBloom turns them into
 * curves from an anchor, a hub, a spread and a growth. The thread tests rely on their order:
 * strands, then branches, then links.
 */
#include "Models/IntroTable.h"
#include "Models/WebBloom.h"
#include "Models/WebPattern.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(IntroTableTests, EntranceCharmsAndWhenTheIntroductionPlays) {
    // Kinds are picked by number: 17 and 22 have an entrance, 18 between them does not, and a
    // custom charm does not either.
    const CharmID first = CharmID::builtIn(static_cast<CharmKind>(17));
    const CharmID second = CharmID::builtIn(static_cast<CharmKind>(22));
    const CharmID other = CharmID::builtIn(static_cast<CharmKind>(18));
    const CharmID custom = *CharmID::fromStorageValue("custom:0A1B2C3D-0000-4000-8000-00000000002A");
    EXPECT_TRUE(IntroTable::isEntranceCharm(first));
    EXPECT_TRUE(IntroTable::isEntranceCharm(second));
    EXPECT_FALSE(IntroTable::isEntranceCharm(other));
    EXPECT_FALSE(IntroTable::isEntranceCharm(custom));
    EXPECT_TRUE(IntroTable::isEntranceCharm(CharmID::shipped()));

    // Playing needs three things at once: the setting on, motion not reduced, and an entrance
    // charm somewhere in the list, not necessarily first.
    struct Case {
        const char* name;
        bool enabled;
        std::vector<CharmID> charms;
        bool reducesMotion;
        bool plays;
    } cases[] = {
        {"entrance charm below another", true, {other, second}, false, true},
        {"setting off", false, {first}, false, false},
        {"reduced motion", true, {first}, true, false},
        {"only custom charms", true, {custom, custom}, false, false},
        {"no charms", true, {}, false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IntroTable::plays(c.enabled, c.charms, c.reducesMotion), c.plays) << c.name;
}

TEST(IntroTableTests, ReelGrowthAndSpread) {
    struct Case {
        double time;
        double reel;
    } reels[] = {{0, 0.03}, {0.15, 0.03}, {0.95, 1.06}, {1.075, 1.03}, {1.2, 1}, {5, 1}, {-1, 0.03}};
    // The reel rests at 0.03 until 0.15, overshoots to 1.06 at 0.95 and settles at 1 by 1.2. Times
    // outside the range take the nearest end value.
    for (const auto& c : reels) EXPECT_NEAR(IntroTable::reel(c.time), c.reel, 1e-12) << c.time;
    // 0.55 is halfway from 0.15 to 0.95. The rise slows as a cube, so half the time covers 1 -
    // 0.5³ = 0.875 of the 1.03 climb, giving 0.93125.
    EXPECT_NEAR(IntroTable::reel(0.55), 0.03 + 1.03 * (1 - 0.125), 1e-12);

    // The same cubic slowing over 0.15: halfway, at 0.075, the growth is already 0.875.
    EXPECT_NEAR(IntroTable::bloomGrowth(0.075), 0.875, 1e-12);
    EXPECT_EQ(IntroTable::bloomGrowth(-1), 0);
    EXPECT_EQ(IntroTable::bloomGrowth(0.15), 1);
    EXPECT_EQ(IntroTable::bloomGrowth(3), 1);

    EXPECT_EQ(IntroTable::webSpread(20), 40);
    EXPECT_NEAR(IntroTable::webSpread(50), 70, 1e-12);
    EXPECT_EQ(IntroTable::webSpread(80), 95);
}

TEST(IntroTableTests, WebPatternFromItsSeed) {
    const auto& strands = WebPattern::strands();
    const auto& branches = WebPattern::branches();
    const auto& links = WebPattern::links();
    ASSERT_EQ(strands.size(), 11u);
    ASSERT_EQ(branches.size(), 3u);
    ASSERT_EQ(links.size(), 35u);
    EXPECT_NEAR(strands.front().across, -1.0444, 5e-5);
    EXPECT_NEAR(strands.back().across, 0.9412, 5e-5);
    EXPECT_EQ(branches[0].strand, 9);
    EXPECT_EQ(branches[1].strand, 4);
    EXPECT_EQ(branches[2].strand, 7);
    // Counts the links between neighbouring strands, where to is from + 1. That makes 31 of the
    // 35; the other four join strands in some other way.
    int ring = 0;
    for (const auto& link : links) {
        ring += link.to == link.from + 1;
        EXPECT_GE(link.from, 0);
        EXPECT_LT(link.to, 11);
    }
    EXPECT_EQ(ring, 31);
    for (const auto& s : strands) {
        EXPECT_GE(s.width, 0.6);
        EXPECT_LE(s.width, 1.6);
    }
    for (const auto& b : branches) {
        EXPECT_GE(b.across, -1.05);
        EXPECT_LE(b.across, 1.05);
    }
    // Built once and shared.
    EXPECT_EQ(&WebPattern::strands(), &strands);
}

TEST(IntroTableTests, WebThreads) {
    WebBloom web;
    web.anchor = {100, 5};
    web.hub = {100, 40};
    web.spread = 60;
    web.growth = 1;
    const auto strands = web.strands();
    const auto threads = web.threads();
    ASSERT_EQ(strands.size(), 11u);
    // 11 strands, 3 branches and 35 links make 49 threads, so branches begin at index 11 and links
    // at 14.
    ASSERT_EQ(threads.size(), 49u);
    const auto& first = WebPattern::strands().front();
    // A strand starts at the hub, shifted by its knot, and ends at y = 0, sideways from the anchor
    // by across times the spread. For the first strand that is about 100 - 1.0444 * 60 = 37.3.
    EXPECT_EQ(strands[0].start, (Point{100 + first.knotX, 40 + first.knotY}));
    EXPECT_EQ(strands[0].end, (Point{100 + first.across * 60, 0}));
    EXPECT_EQ(strands[0].at(0), strands[0].start);
    EXPECT_EQ(strands[0].at(1), strands[0].end);
    // Cross links droop below the straight line between their ends.
    for (std::size_t i = 14; i < threads.size(); ++i) {
        const auto& t = threads[i];
        // y grows downwards, so a control point at or below the middle of the line has an equal or
        // larger y.
        EXPECT_GE(t.control.y, (t.start.y + t.end.y) / 2) << i;
    }

    // With no growth every strand runs from the anchor to straight above it, and every branch
    // from its point on such a strand to the same place.
    web.growth = 0;
    // The hub is moved onto the anchor too, since strands start from the hub; at zero growth the
    // knot shift must also vanish.
    web.hub = web.anchor;
    const auto folded = web.threads();
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(folded[i].end, (Point{100, 0})) << i;
    for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(folded[i].start, web.anchor) << i;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& b = WebPattern::branches()[i];
        // A branch starts on its own strand at the fraction b.from, so it has to follow that
        // strand even when folded.
        EXPECT_EQ(folded[11 + i].start, folded[static_cast<std::size_t>(b.strand)].at(b.from)) << i;
    }
}
