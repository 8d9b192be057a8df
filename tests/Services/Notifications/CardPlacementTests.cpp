#include "Services/Notifications/CardPlacement.h"

#include <gtest/gtest.h>

using namespace tovrel;
using CardPlacement::Side;

TEST(CardPlacement, BelowThenBesideThenOver) {
    const Size card{296, 240};
    const Rect area{0, 30, 1920, 1050}; // y-down, under a 30-point panel
    struct Case {
        const char* name;
        Rect column;
        Point origin;
        Side side;
    } cases[] = {
        {"room below, centred", {948, 30, 24, 200}, {812, 238}, Side::below},
        {"exactly fits below", {948, 30, 24, 802}, {812, 840}, Side::below},
        {"clamped to the left edge", {0, 30, 24, 200}, {0, 238}, Side::below},
        {"clamped to the right edge", {1900, 30, 24, 200}, {1624, 238}, Side::below},
        {"one point short: right", {948, 30, 24, 803}, {980, 593}, Side::right},
        {"no room right: left", {1700, 30, 24, 900}, {1396, 690}, Side::left},
        {"bottom clamped beside", {948, 30, 24, 1100}, {980, 840}, Side::right},
    };
    for (const Case& c : cases) {
        CardPlacement::Placement p = CardPlacement::place(card, c.column, area, 8);
        EXPECT_EQ(p.origin, c.origin) << c.name;
        EXPECT_EQ(p.side, c.side) << c.name;
    }
    // Neither side has room: over the column at the area's bottom.
    const Rect narrow{0, 0, 400, 500};
    CardPlacement::Placement over = CardPlacement::place(card, {188, 0, 24, 480}, narrow, 8);
    EXPECT_EQ(over.side, Side::overlapping);
    EXPECT_EQ(over.origin, (Point{52, 260}));
    // A card larger than the area: the right and bottom bounds win, never above the top.
    CardPlacement::Placement tiny = CardPlacement::place(card, {100, 0, 24, 100}, {0, 0, 200, 200}, 8);
    EXPECT_EQ(tiny.origin, (Point{-96, 0}));
}
