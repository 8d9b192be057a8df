/*
 * Tests that a swing counts when the offset passes beyond the far edge of the dead band.
 */
#include "Models/SwingCounter.h"

#include <gtest/gtest.h>

using namespace tovrel;

TEST(SwingCounterTests, CountsCrossingsOfTheDeadBand) {
    SwingCounter counter; // rope length 500: the band is ±10
    struct Step {
        double offset;
        bool swung;
    };
    // 10 and -10 sit on the edge and do not count, and 30 is on the side already held, so -10.5 is
    // next.
    const Step steps[] = {{12, false}, {3, false}, {-3, false}, {-12, true}, {11, true},
                          {10, false}, {-10, false}, {30, false}, {-10.5, true}};
    for (const Step& s : steps) EXPECT_EQ(counter.observe(s.offset, 500), s.swung) << s.offset;
}

TEST(SwingCounterTests, FirstSideIsOnlyLearned) {
    SwingCounter counter;
    EXPECT_FALSE(counter.observe(-20, 500));
    EXPECT_FALSE(counter.observe(-25, 500));
    EXPECT_TRUE(counter.observe(20, 500));
}
