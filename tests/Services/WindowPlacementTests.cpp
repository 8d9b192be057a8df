#include "Services/WindowPlacement.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(WindowPlacement, CentresInTheAreaButKeepsTheTopLeftInside) {
    struct Case {
        const char* what;
        Size size;
        Rect area; // y down: the area's top is its smallest y
        Point expected;
    };
    const Case cases[] = {
        {"centred below a 25-point panel", {600, 400}, {0, 25, 1440, 850}, {420, 250}},
        {"taller than the area: hangs from its top", {600, 1000}, {0, 25, 1440, 850}, {420, 25}},
        {"wider than the area: starts at its left", {2000, 400}, {0, 25, 1440, 850}, {0, 250}},
        {"half a point rounds away from zero", {600, 400}, {0, 25, 1439, 851}, {420, 251}},
        {"screen left of the main one", {600, 400}, {-1920, 0, 1920, 1080}, {-1260, 340}},
        {"negative half rounds away from zero", {601, 401}, {-1920, -1080, 1920, 1080}, {-1261, -741}},
        {"second screen on the right, below a panel", {720, 541}, {1280, 24, 1024, 744}, {1432, 126}},
        {"area of zero size", {300, 200}, {100, 100, 0, 0}, {100, 100}},
    };
    for (const auto& c : cases) {
        const Point origin = WindowPlacement::origin(c.size, c.area);
        EXPECT_EQ(origin.x, c.expected.x) << c.what;
        EXPECT_EQ(origin.y, c.expected.y) << c.what;
    }
}

TEST(WindowPlacement, AWindowStillAtItsPlaceAllowsTheFrameAdjustment) {
    struct Case {
        Point current, placed;
        Size frameOffset;
        bool still;
    };
    const Case cases[] = {
        {{420, 250}, {420, 250}, {}, true},
        {{421, 248}, {420, 250}, {}, true},
        {{417, 250}, {420, 250}, {}, false},
        {{420, 270}, {420, 250}, {}, false}, // moved by a title bar's height: the user dragged it
        // The window manager put the client where the frame was asked to go: not the user's move.
        {{421, 270}, {420, 250}, {1, 20}, true},
        {{422, 271}, {420, 250}, {1, 20}, true},
        {{421, 290}, {420, 250}, {1, 20}, false},
        {{420, 230}, {420, 250}, {1, 20}, false}, // up by the title bar: dragged
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::isStillAt(c.current, c.placed, c.frameOffset), c.still) << c.current.x << "," << c.current.y;
}

} // namespace
} // namespace tovrel
