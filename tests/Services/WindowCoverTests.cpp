/*
 * Checks how the app decides whether another program's window hides a given point of one of its
 * own windows. The screen's window list runs from back to front; inFrontOf keeps what lies after
 * our window and turns the order round, level ranks each window by type and state, and hides
 * judges the result against the point and the screen size. isCovered runs the whole path from a
 * window list. The last test covers a guard that passes only changes of state on to the process.
 */
#include "Services/AutomaticTerminationGuard.h"
#include "Services/WindowCover.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace tovrel;
using WindowCover::Window;

namespace {

const Size kScreen{1000, 800};
const Point kPoint{500, 400};

// The default bounds span x 400 to 600 and y 300 to 500, so they contain kPoint; a row moves or
// resizes them only when position or size is what it tests.
Window window(int layer, Rect bounds = {400, 300, 200, 200}, double alpha = 1, bool own = false) {
    return {layer, bounds, alpha, own};
}

} // namespace

// A window hides the point if it contains it, is visible enough, belongs to another program and is
// not a panel. Windows kept below or on the desktop level are also passed over when they span
// about the whole screen in one direction: 900 of 1000 wide or 720 of 800 high is enough. Without
// a screen size that share can't be worked out, so such a window counts as a cover. Skipping one
// window does not end the search, as the row with furniture first shows.
TEST(WindowCoverTests, DecidesOverTheWindowsInFront) {
    struct Case {
        const char* what;
        std::vector<Window> windows;
        Size screen;
        bool covered;
    };
    const Case cases[] = {
        {"a normal window over the point", {window(WindowCover::kNormalLevel)}, kScreen, true},
        {"nearly transparent", {window(WindowCover::kNormalLevel, {400, 300, 200, 200}, 0.01)}, kScreen, false},
        {"beside the point", {window(WindowCover::kNormalLevel, {0, 0, 100, 100})}, kScreen, false},
        {"our own window", {window(WindowCover::kNormalLevel, {400, 300, 200, 200}, 1, true)}, kScreen, false},
        {"a dock or panel", {window(WindowCover::kMainMenuLevel)}, kScreen, false},
        {"kept above", {window(WindowCover::kAboveLevel)}, kScreen, true},
        {"small and kept below", {window(WindowCover::kBelowLevel)}, kScreen, true},
        {"kept below, 90 % of the width", {window(WindowCover::kBelowLevel, {0, 300, 900, 200})}, kScreen, false},
        {"desktop, 90 % of the height", {window(WindowCover::kDesktopLevel, {450, 0, 100, 720})}, kScreen, false},
        {"below normal with no screen", {window(WindowCover::kBelowLevel, {0, 0, 1000, 800})}, Size{}, true},
        {"furniture first, then a window", {window(WindowCover::kDesktopLevel, {0, 0, 1000, 800}), window(0)}, kScreen, true},
        {"nothing in front", {}, kScreen, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowCover::hides(c.windows, kPoint, c.screen), c.covered) << c.what;
}

// For docks and notifications the type outranks the state: a notification kept above still gets
// the menu level. For normal and utility windows the above and below flags decide.
TEST(WindowCoverTests, LevelsFollowTheWindowTypeAndState) {
    struct Case {
        ScreenWindowType type;
        bool above, below;
        int level;
    };
    const Case cases[] = {
        {ScreenWindowType::normal, false, false, WindowCover::kNormalLevel},
        {ScreenWindowType::dialog, false, false, WindowCover::kNormalLevel},
        {ScreenWindowType::utility, true, false, WindowCover::kAboveLevel},
        {ScreenWindowType::normal, false, true, WindowCover::kBelowLevel},
        {ScreenWindowType::dock, false, false, WindowCover::kMainMenuLevel},
        {ScreenWindowType::notification, true, false, WindowCover::kMainMenuLevel},
        {ScreenWindowType::desktop, false, false, WindowCover::kDesktopLevel},
    };
    for (const Case& c : cases) {
        ScreenWindow w;
        w.type = c.type;
        w.isAbove = c.above;
        w.isBelow = c.below;
        EXPECT_EQ(WindowCover::level(w), c.level) << static_cast<int>(c.type);
    }
}

TEST(WindowCoverTests, OnlyWindowsStackedAfterOursTakePartFrontFirst) {
    // Windows carrying this process's id are the ones treated as our own.
    const auto pid = static_cast<std::uint32_t>(getpid());
    const auto window = [](std::uint32_t id, std::int64_t owner, Rect frame) {
        ScreenWindow w;
        w.id = id;
        w.pid = owner;
        w.frame = frame;
        return w;
    };
    ScreenWindow below = window(1, 42, {400, 300, 200, 200});
    ScreenWindow ours = window(2, pid, {0, 0, 1000, 800});
    ScreenWindow card = window(3, pid, {400, 300, 200, 200});
    ScreenWindow other = window(4, 42, {0, 0, 10, 10});
    other.alpha = 0.5;
    // Window 2 is ours, so window 1 beneath it drops out. The rest come back topmost first: 4,
    // then 3, which has our pid and is marked as own.
    const std::vector<Window> front = WindowCover::inFrontOf({below, ours, card, other}, 2, pid);
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front[0], (Window{WindowCover::kNormalLevel, {0, 0, 10, 10}, 0.5, false}));
    EXPECT_TRUE(front[1].isOwn);
    // If our window is not in the list, nothing can be said to lie in front of it, so the result
    // is empty.
    EXPECT_TRUE(WindowCover::inFrontOf({below, card}, 2, pid).empty());

    FixedWindowList list({below, ours, card});
    EXPECT_FALSE(WindowCover::isCovered(list, kPoint, 2, {{0, 0, 1000, 800}})); // only our own card in front
    // Now window 1 is stacked above ours and its frame, 400 to 600 by 300 to 500, contains the
    // point.
    list.set({ours, below});
    EXPECT_TRUE(WindowCover::isCovered(list, kPoint, 2, {{0, 0, 1000, 800}}));
    // No window has id 0, so this is answered as not covered, like the empty list below.
    EXPECT_FALSE(WindowCover::isCovered(list, kPoint, 0, {{0, 0, 1000, 800}}));
    list.set({});
    EXPECT_FALSE(WindowCover::isCovered(list, kPoint, 2, {{0, 0, 1000, 800}}));
}

namespace {

// Records the calls as letters, d for disable and e for enable, so that one string shows both
// their number and their order.
struct CountingProcess final : AutomaticTerminationControlling {
    std::string calls;
    void disableAutomaticTermination(std::string_view reason) override {
        calls += "d";
        EXPECT_EQ(reason, AutomaticTerminationGuard::kReason);
    }
    void enableAutomaticTermination(std::string_view) override { calls += "e"; }
};

} // namespace

TEST(AutomaticTerminationGuardTests, CallsTheProcessOnlyOnChanges) {
    // Declared before the guard, which works on it and so must be destroyed first.
    CountingProcess process;
    AutomaticTerminationGuard guard(process);
    // A new guard holds nothing, so there is nothing to release and the process is not called.
    guard.update(false);
    EXPECT_EQ(process.calls, "");
    guard.update(true);
    guard.update(true);
    EXPECT_TRUE(guard.isHolding());
    guard.update(false);
    guard.update(false);
    // Five updates give two calls: the first true disables, the first false after it enables, and
    // the repeats are absorbed.
    EXPECT_EQ(process.calls, "de");
    EXPECT_FALSE(guard.isHolding());
}
