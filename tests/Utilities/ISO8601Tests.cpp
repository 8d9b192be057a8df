/*
 * Checks writing and reading of UTC timestamps. Writing drops fractions of a second, so a round
 * trip returns the time floored to the second, and reading accepts one strict layout only.
 */
#include "Utilities/ISO8601.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace std::chrono;

TEST(ISO8601Tests, FormatsUTCWholeSeconds) {
    const SystemTime time = sys_days{2024y / 3 / 9} + 17h + 5min + 7s + 640ms;
    EXPECT_EQ(formatISO8601(time), "2024-03-09T17:05:07Z");
    EXPECT_EQ(formatISO8601(SystemTime{}), "1970-01-01T00:00:00Z");
    EXPECT_EQ(parseISO8601(formatISO8601(time)), floor<seconds>(time));
}

// The offset is subtracted to reach UTC: 13:30 at +01:30 and 07:00 at -05:00 are both 12:00. The
// year 2000 has a 29 February, being divisible by 400, while 2001 has none. Fractions, a missing
// zone and an offset without a colon are refused.
TEST(ISO8601Tests, ParsesOnlyInternetDateTimes) {
    const SystemTime noon = sys_days{2001y / 1 / 1} + 12h;
    struct Case {
        const char* text;
        std::optional<SystemTime> expected;
    };
    const Case cases[] = {
        {"2001-01-01T12:00:00Z", noon},
        {"2001-01-01T13:30:00+01:30", noon},
        {"2001-01-01T07:00:00-05:00", noon},
        {"2000-02-29T00:00:00Z", sys_days{2000y / 2 / 29}},
        {"2001-02-29T00:00:00Z", std::nullopt}, // no such day
        {"2001-01-01T24:00:00Z", std::nullopt},
        {"2001-01-01 12:00:00Z", std::nullopt},
        {"2001-01-01T12:00:00", std::nullopt},
        {"2001-01-01T12:00:00.5Z", std::nullopt},
        {"2001-01-01T12:00:00+0100", std::nullopt},
        {"2001-1-01T12:00:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseISO8601(c.text), c.expected) << c.text;
}
