/*
 * Checks through one table that versions are compared piece by piece as numbers, with missing
 * pieces counting 0. A piece counts by its leading digits: "4-beta" is 4, so 1.2.4-beta beats
 * 1.2.3, while "beta2" is 0.
 */
#include "Services/Notifications/VersionOrder.h"

#include <gtest/gtest.h>

using tovrel::VersionOrder::isNewer;

TEST(VersionOrder, ComparesPiecesAsWholeNumbers) {
    struct Case {
        const char* a;
        const char* b;
        // Strictly newer: 1.2 and 1.2.0 are equal, so both orders give false.
        bool newer;
    } cases[] = {
        {"1.10", "1.9", true},     {"1.9", "1.10", false},  {"2", "1.99", true},      {"1.2.0.1", "1.2", true},
        {"1.2", "1.2.0", false},   {"1.2.0", "1.2", false}, {"1.2.1", "1.2", true},   {"2.0b3", "2.0", false},
        {"", "1", false},          {"", "", false},         {"1", "", true},          {"1..2", "1.2", false},
        {".1.2.", "1.2", false},   {"1.2.3-beta", "1.2.3", false},                   {"1.2.4-beta", "1.2.3", true},
        {"beta2.0", "0", false},   {"2.0 (45)", "2.0", false},                       {"1.4", "1.3.9", true},
        // Number characters that are not ASCII digits count 0, as does a piece too large.
        {"1.\xC2\xB2", "1.0", false}, {"1.\xD9\xA3", "1.0", false}, {"1.99999999999999999999", "1.1", false},
        {"9223372036854775807", "9223372036854775806", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNewer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
    }
}
