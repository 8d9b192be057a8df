/*
 * Checks how the watcher decides that another program is showing full-screen video. The static
 * tests feed window lists straight to the two geometry rules. The fixture tests run a whole
 * watcher on test-owned windows, inhibitor holders, target display and workspace signal, and count
 * its notifications. The watcher turns active when a window fits the target display and some
 * program holds an inhibitor; it notifies on changes of that state, not on every evaluation.
 */
#include "Services/FullscreenVideoWatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace tovrel;

constexpr std::int64_t self = 4242;
constexpr std::int64_t other = 77;
// The displays sit side by side and differ in size, so a window's size matches at most one of them
// and its centre tells which display it is on.
const Rect left{0, 0, 1280, 800};
const Rect right{1280, 0, 1920, 1080};

ScreenWindow window(std::int64_t pid, Rect frame, bool fullscreen = false,
                    ScreenWindowType type = ScreenWindowType::normal) {
    ScreenWindow w;
    w.pid = pid;
    w.frame = frame;
    w.isFullscreen = fullscreen;
    w.type = type;
    return w;
}

TEST(FullscreenVideoWatcherTest, ImmersiveOnADisplay) {
    struct Case {
        const char* what;
        std::vector<ScreenWindow> windows;
        std::optional<Rect> display;
        bool expected;
    };
    // Size alone may qualify a window within 2 points in each dimension: 1282 by 802 and 1278 by
    // 798 pass for the 1280 by 800 display, while a width of 1277 is 3 short and fails. Without a
    // given display the position stops mattering: the 1920 by 1080 window at (5, 5) has its centre
    // at (965, 545), on the left display, yet counts because it has the right one's size.
    const Case cases[] = {
        {"another program full screen", {window(other, left, true)}, left, true},
        {"our own full-screen window", {window(self, left, true)}, left, false},
        {"ordinary windows of one program", {window(other, {10, 10, 600, 400}), window(other, {400, 300, 600, 400})}, left, false},
        {"exactly the display's size", {window(other, {0, 0, 1280, 800})}, left, true},
        {"2 points larger", {window(other, {-1, -1, 1282, 802})}, left, true},
        {"2 points smaller", {window(other, {1, 1, 1278, 798})}, left, true},
        {"3 points off", {window(other, {0, 0, 1277, 800})}, left, false},
        {"full screen on the other display", {window(other, right, true)}, left, false},
        {"full screen centred elsewhere, covering the other", {window(other, right)}, left, false},
        {"no window centred on the display", {}, left, false},
        {"a window without a process", {window(0, left, true)}, left, true},
        {"a full-screen dialog", {window(other, left, true, ScreenWindowType::dialog)}, left, true},
        {"a dock as large as the display", {window(other, left, false, ScreenWindowType::dock)}, left, false},
        {"a full-screen splash", {window(other, left, true, ScreenWindowType::splash)}, left, false},
        {"any display: full screen on the right", {window(other, right, true)}, std::nullopt, true},
        {"any display: as large as the right", {window(other, {5, 5, 1920, 1080})}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullscreenVideoWatcher::isImmersive(c.windows, {left, right}, self, c.display), c.expected) << c.what;
    }
}

TEST(FullscreenVideoWatcherTest, SoundIsSilencedByAWindowOfAnyScreensSize) {
    // The window is 1 point off the right display in each dimension and is not placed exactly on
    // it, so size decides here, not position.
    EXPECT_TRUE(FullscreenVideoWatcher::silencesSound({window(other, {3, 3, 1919, 1081})}, {left, right}, self));
    EXPECT_FALSE(FullscreenVideoWatcher::silencesSound({window(self, right)}, {left, right}, self));
    // The full-screen state alone is not the quiet test.
    EXPECT_FALSE(FullscreenVideoWatcher::silencesSound({window(other, {0, 0, 500, 500}, true)}, {left}, self));
}

struct WatcherFixture : ::testing::Test {
    std::vector<ScreenWindow> windows;
    std::set<std::string> holders;
    std::optional<Rect> target = left;
    int holderReads = 0;
    ChangeSignal workspace;
    // The callbacks read the fixture's fields on every evaluation, so a test changes the world by
    // assigning to them. The fields and the signal are declared before the watcher because members
    // are destroyed in reverse order and the watcher keeps a pointer to the signal. The
    // subscription comes last so that it goes first.
    FullscreenVideoWatcher watcher{[this] { return windows; },
                                   [this] {
                                       ++holderReads;
                                       return holders;
                                   },
                                   [this] { return target; },
                                   [] { return std::vector<Rect>{left, right}; },
                                   &workspace,
                                   self};
    int notifications = 0;
    ChangeSignal::Subscription subscription = watcher.changed().subscribe([this] { ++notifications; });
};

TEST_F(WatcherFixture, NeedsBothTheWindowAndAnInhibitor) {
    // The window qualifies but nobody holds an inhibitor yet, so the first evaluation must stay
    // inactive.
    windows = {window(other, left, true)};
    watcher.evaluate();
    EXPECT_FALSE(watcher.isActive());
    holders = {"player"};
    watcher.evaluate();
    EXPECT_TRUE(watcher.isActive());
    watcher.evaluate(); // no change, no notification
    EXPECT_EQ(notifications, 1);
    windows = {window(other, {10, 10, 600, 400})};
    // Taken just before the evaluation, so that the comparison below shows whether that single
    // call read the holders.
    const int reads = holderReads;
    watcher.evaluate();
    EXPECT_FALSE(watcher.isActive());
    EXPECT_EQ(holderReads, reads); // holders are read only for immersive windows
    EXPECT_EQ(notifications, 2);
}

TEST_F(WatcherFixture, WorkspaceChangesEvaluateWhileStartedAndStopClears) {
    holders = {"player"};
    watcher.start();
    // Starting with no windows leaves the watcher inactive even though a holder is present.
    EXPECT_FALSE(watcher.isActive());
    windows = {window(other, left, true)};
    workspace.notify();
    EXPECT_TRUE(watcher.isActive());
    watcher.start(); // a second start keeps one registration
    EXPECT_EQ(workspace.observerCount(), 1u);
    watcher.stop();
    EXPECT_FALSE(watcher.isActive());
    // One notification for turning active and one for the stop that cleared it.
    EXPECT_EQ(notifications, 2);
    watcher.stop(); // stopping while inactive notifies nobody
    EXPECT_EQ(notifications, 2);
    windows = {window(other, left, true)};
    // Window, holder and target would all qualify here, so the watcher stays inactive only because
    // stopping ended its reaction to the signal.
    workspace.notify();
    EXPECT_FALSE(watcher.isActive());
    // The target is read at every evaluation: a window on the other display does not count.
    target = right;
    watcher.evaluate();
    EXPECT_FALSE(watcher.isActive());
}

} // namespace
