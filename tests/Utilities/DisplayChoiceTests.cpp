/*
 * Checks how a stored display identifier is turned into an index in the list of connected
 * displays, how displays are labelled for a reader, and how a window frame is brought back onto a
 * screen. Resolving yields an index even when the list is empty, so a caller has to check for that
 * case before indexing.
 */
#include "Utilities/DisplayChoice.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

// The main display sits at index 1, not 0, so falling back to the main one can be told apart from
// falling back to the first.
std::vector<DisplayIdentity> displays() {
    return {{"AAAA-1", "Left", false}, {"BBBB-2", "Centre", true}, {"CCCC-3", "Right", false}};
}

} // namespace

TEST(DisplayChoiceTests, ResolvesTheChosenDisplayIgnoringCaseElseTheMainOne) {
    struct Case {
        std::optional<std::string> chosen;
        std::size_t index;
        bool missing;
    };
    const Case cases[] = {
        {"cccc-3", 2, false},      // letter case does not matter
        {"AAAA-1", 0, false},
        {"GONE", 1, true},         // not connected: the main display
        {std::nullopt, 1, false},  // nothing chosen: the main display, nothing missing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayChoice::resolve(displays(), c.chosen), c.index) << c.chosen.value_or("none");
        EXPECT_EQ(DisplayChoice::isMissing(displays(), c.chosen), c.missing) << c.chosen.value_or("none");
    }
}

// With no main display the fallback is index 0. An empty list also gives 0, which is then not a
// valid index.
TEST(DisplayChoiceTests, WithoutAMainDisplayOrAnyDisplayTheFirstIndexIsTaken) {
    std::vector<DisplayIdentity> none = displays();
    for (DisplayIdentity& d : none)
        d.isMain = false;
    EXPECT_EQ(DisplayChoice::resolve(none, std::string("GONE")), 0u);
    EXPECT_EQ(DisplayChoice::resolve({}, std::string("AAAA-1")), 0u);
    EXPECT_TRUE(DisplayChoice::isMissing({}, std::string("AAAA-1")));
    EXPECT_TRUE(DisplayChoice::labels({}).empty());
}

// Names are trimmed and compared without case, and only names that occur more than once get a
// number, so LG stays bare. Blank names become "Display" and are numbered as a group of their own.
TEST(DisplayChoiceTests, LabelsNumberNamesThatRepeatIgnoringCase) {
    const std::vector<DisplayIdentity> list = {
        {"1", "Studio Display", false}, {"2", " studio display\n", false}, {"3", "LG", true}, {"4", "", false},
        {"5", "  ", false}};
    EXPECT_EQ(DisplayChoice::labels(list),
              (std::vector<std::string>{"Studio Display 1", "studio display 2", "LG", "Display 1", "Display 2"}));
}

// Only the point at the middle of the top edge is clamped; the size stays. For x = -800 and width
// 740 that point is -800 + 370 = -430, which moves to 0, so x becomes -370.
TEST(ScreenPlacementTests, TheTopCentreIsMovedJustOntoTheBounds) {
    const Rect bounds{0, 0, 1440, 900};
    struct Case {
        Rect frame;
        Rect expected;
    };
    const Case cases[] = {
        {{100, 50, 740, 420}, {100, 50, 740, 420}},      // inside: unchanged
        {{-800, 0, 740, 420}, {-370, 0, 740, 420}},      // top centre left of the screen
        {{1200, 0, 740, 420}, {1070, 0, 740, 420}},      // right of it; the rest may stick out
        {{100, -30, 740, 420}, {100, 0, 740, 420}},      // above it
        {{100, 1000, 740, 420}, {100, 900, 740, 420}},   // below it
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenPlacement::clampAnchorPoint(c.frame, bounds), c.expected) << c.frame.x << "," << c.frame.y;
    // Bounds without width offer no place to clamp to, so the frame comes back unchanged.
    EXPECT_EQ(ScreenPlacement::clampAnchorPoint({-800, 0, 740, 420}, {0, 0, 0, 900}), (Rect{-800, 0, 740, 420}));
}
