/*
 * Checks the conversion of a number to a byte from 0 to 255, first at hand-picked edges such as
 * NaN, the infinities and the neighbours of a half, then against the standard library over a whole
 * range.
 */
#include "Utilities/PixelMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tovrel;

TEST(PixelMathTests, ToByteRoundsHalfAwayFromZeroAndClamps) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int expected;
    } cases[] = {
        {nan, 0},
        {-inf, 0},
        {-1e300, 0},
        {-0.5, 0},
        {0, 0},
        {std::nextafter(0.5, 0.0), 0}, // adding a half would round this up to 1
        {0.5, 1},
        {std::nextafter(1.5, 0.0), 1},
        {1.5, 2},
        {2.5, 3},
        {127.49999, 127},
        {127.5, 128},
        {3.0000000000000004, 3},
        {std::nextafter(254.5, 0.0), 254},
        {254.5, 255},
        {255, 255},
        {1e300, 255},
        {inf, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toByte(c.value), c.expected) << c.value;
    // And as rounding with the library did, across the range in small steps.
    for (double v = -2; v < 258; v += 0.03125) {
        const double r = std::round(v);
        ASSERT_EQ(toByte(v), r <= 0 ? 0 : (r >= 255 ? 255 : static_cast<int>(r))) << v;
    }
}
